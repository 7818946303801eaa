// The slot record codec and the slot files. The record is stored
// little-endian field by field, so a file moves between hosts unchanged; a
// save replaces the file in one rename, so a crash or a full disk never
// leaves a slot half-written.
#include "slot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Where each field of the record lies in the file.
constexpr size_t SCORE_OFFSET = 0;
constexpr size_t RESUME_LEVEL_OFFSET = 4;
constexpr size_t FIREPOWER_OFFSET = 8;
constexpr size_t DEFENCE_OFFSET = 10;
constexpr size_t DIFFICULTY_OFFSET = 12;
constexpr size_t SHIELD_OFFSET = 14;
constexpr size_t LASER_OFFSET = 16;
constexpr size_t WIDE_FIELD = 4;    // bytes of score and resume level
constexpr size_t NARROW_FIELD = 2;  // bytes of every other field

constexpr int BITS_PER_BYTE = 8;
constexpr unsigned BYTE_MASK = 0xFF;
constexpr const char *TEMPORARY_SUFFIX = ".tmp";  // a save in progress
constexpr mode_t NEW_FILE_MODE = 0666;            // narrowed by the umask

void put_field(unsigned char *bytes, size_t offset, size_t size, uint32_t value) {
  for (size_t i = 0; i < size; i++) bytes[offset + i] = (value >> (BITS_PER_BYTE * i)) & BYTE_MASK;
}

// The field's bytes as an unsigned value; 0 when the bytes end inside it.
uint32_t get_field(const unsigned char *bytes, size_t length, size_t offset, size_t size) {
  if (length < offset + size) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < size; i++) value |= uint32_t{bytes[offset + i]} << (BITS_PER_BYTE * i);
  return value;
}

int32_t get_wide(const unsigned char *bytes, size_t length, size_t offset) {
  return static_cast<int32_t>(get_field(bytes, length, offset, WIDE_FIELD));
}

int16_t get_narrow(const unsigned char *bytes, size_t length, size_t offset) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(get_field(bytes, length, offset, NARROW_FIELD)));
}

std::string slot_file_name(int n) { return "slot" + std::to_string(n) + ".dat"; }

// Reads up to `size` bytes, going on after short reads; stops at the end of
// the file or at an error. Returns the count read.
size_t read_up_to(int fd, unsigned char *bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// Writes the bytes to a new file at path and brings them to the disk.
bool write_durably(const std::string &path, const unsigned char *bytes, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
  if (fd < 0) return false;
  FILE *file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    return false;
  }
  bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0 &&
                 fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
}

// Makes a finished rename durable. Only a crash in the next moments could
// undo the rename, and the file itself is already on the disk, so a failure
// here does not make the save a failure.
void sync_working_directory() {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void encode_slot_record(const slot_record &record, unsigned char bytes[SLOT_RECORD_SIZE]) {
  put_field(bytes, SCORE_OFFSET, WIDE_FIELD, static_cast<uint32_t>(record.score));
  put_field(bytes, RESUME_LEVEL_OFFSET, WIDE_FIELD, static_cast<uint32_t>(record.resume_level));
  put_field(bytes, FIREPOWER_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.firepower));
  put_field(bytes, DEFENCE_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.defence));
  put_field(bytes, DIFFICULTY_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.difficulty));
  put_field(bytes, SHIELD_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.shield_unlocked));
  put_field(bytes, LASER_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.laser_unlocked));
}

slot_record decode_slot_record(const unsigned char *bytes, size_t length) {
  slot_record record;
  record.score = get_wide(bytes, length, SCORE_OFFSET);
  record.resume_level = get_wide(bytes, length, RESUME_LEVEL_OFFSET);
  record.firepower = get_narrow(bytes, length, FIREPOWER_OFFSET);
  record.defence = get_narrow(bytes, length, DEFENCE_OFFSET);
  record.difficulty = get_narrow(bytes, length, DIFFICULTY_OFFSET);
  record.shield_unlocked = get_narrow(bytes, length, SHIELD_OFFSET);
  record.laser_unlocked = get_narrow(bytes, length, LASER_OFFSET);
  return record;
}

bool valid_slot(int n) { return n >= 1 && n <= SLOT_COUNT; }

bool read_slot_file(int n, slot_record &record) {
  if (!valid_slot(n)) return false;
  // Non-blocking, so that a FIFO in a slot's place cannot stall the game.
  int fd = open(slot_file_name(n).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  unsigned char bytes[SLOT_RECORD_SIZE];
  size_t length = read_up_to(fd, bytes, sizeof bytes);
  close(fd);
  record = decode_slot_record(bytes, length);
  return true;
}

bool write_slot_file(int n, const slot_record &record) {
  if (!valid_slot(n)) return false;
  unsigned char bytes[SLOT_RECORD_SIZE];
  encode_slot_record(record, bytes);
  std::string name = slot_file_name(n);
  std::string temporary = name + TEMPORARY_SUFFIX;
  unlink(temporary.c_str());  // left over from a save that was cut short
  if (!write_durably(temporary, bytes, sizeof bytes) ||
      std::rename(temporary.c_str(), name.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  sync_working_directory();
  return true;
}

void remove_slot_file(int n) {
  if (valid_slot(n)) unlink(slot_file_name(n).c_str());
}
