// The slot record codec and the slot files. The record is stored
// little-endian field by field, so a file moves between hosts unchanged; a
// save replaces the file in one rename, so a crash or a full disk never
// leaves a slot half-written. A save never replaces what it should not: a
// slot file the player cannot read or write stays as it is, a saved file
// keeps its mode, and a slot that is a symbolic link is saved where the link
// points, so the link stays.
#include "slot_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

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

// ---- Where a save goes --------------------------------------------------------

constexpr const char *TEMPORARY_INFIX = ".tmp";      // slotN.dat.tmpXXXXXX: a save in progress
constexpr const char *TEMPORARY_PATTERN = "XXXXXX";  // mkstemp's unique part
constexpr size_t TEMPORARY_UNIQUE = 6;               // its length
constexpr mode_t NEW_FILE_MODE = 0666;               // narrowed by the umask
constexpr mode_t PERMISSION_BITS = 07777;
constexpr mode_t ANY_WRITE_BITS = 0222;
constexpr int MAX_LINK_HOPS = 16;  // links followed from a slot to its file

struct save_place {
  std::string path;  // the file itself, links followed
  std::string dir;   // its directory, where the temporary file goes
  std::string base;  // its name in that directory
};

save_place place_of(const std::string &path) {
  std::string::size_type cut = path.rfind('/');
  if (cut == std::string::npos) return {path, ".", path};
  return {path, cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1)};
}

// The file a slot name stands for: the name itself, or where its chain of
// symbolic links ends (the file there may not exist yet). False when the
// chain cannot be followed.
bool follow_links(const std::string &name, save_place &place) {
  std::string path = name;
  for (int hop = 0; hop <= MAX_LINK_HOPS; hop++) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      place = place_of(path);
      return lstat(path.c_str(), &info) == 0 || errno == ENOENT;
    }
    std::vector<char> target(static_cast<size_t>(PATH_MAX) + 1);
    ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return false;
    std::string next(target.data(), static_cast<size_t>(length));
    // A relative link is relative to the directory that holds it.
    path = next[0] == '/' ? next : place_of(path).dir + "/" + next;
  }
  return false;
}

// Whether the save may go to the place, and the mode the file gets: an
// existing file only when it is a regular file the player can both read and
// write (and that has a write permission at all, which root would pass
// over), keeping its mode; a new file with the usual mode.
bool may_save_to(const save_place &place, mode_t &mode, uid_t &owner, gid_t &group) {
  struct stat info;
  if (stat(place.path.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    mode_t mask = umask(0);  // read the umask; only the game thread saves
    umask(mask);
    mode = NEW_FILE_MODE & ~mask;
    owner = static_cast<uid_t>(-1);
    group = static_cast<gid_t>(-1);
    return true;
  }
  if (!S_ISREG(info.st_mode) || (info.st_mode & ANY_WRITE_BITS) == 0) return false;
  int fd = open(place.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  mode = info.st_mode & PERMISSION_BITS;
  owner = info.st_uid;
  group = info.st_gid;
  return true;
}

// True for the names of the game's own temporary files of a save of base:
// base + ".tmp" and mkstemp's six letters or digits, or base + ".tmp"
// alone, as earlier versions of the game named it.
bool is_own_temporary(const std::string &entry, const std::string &base) {
  const std::string prefix = base + TEMPORARY_INFIX;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  const size_t rest = entry.size() - prefix.size();
  if (rest == 0) return true;
  if (rest != TEMPORARY_UNIQUE) return false;
  for (size_t i = prefix.size(); i < entry.size(); i++)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

// A save holds a lock on its temporary file from the moment it is made
// until it is renamed into place; another game's clean-up leaves a locked
// file alone, and also one younger than this, which covers the moment
// between mkstemp and the lock.
constexpr time_t STALE_AFTER_SECONDS = 10;

// True when the temporary file at path is a leftover of a save cut short:
// a regular file of the player's, not locked by a save under way, and not
// made just now. fd is the file, opened without following a link.
bool is_stale_leftover(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) return false;
  if (std::time(nullptr) - info.st_mtime < STALE_AFTER_SECONDS) return false;
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files that saves of base cut short have left in
// dir: stale ones only (see is_stale_leftover), never another game's save
// under way, a directory or a link.
void remove_leftovers(const std::string &dir, const std::string &base) {
  DIR *listing = opendir(dir.c_str());
  if (!listing) return;
  std::vector<std::string> found;
  while (const dirent *entry = readdir(listing))
    if (is_own_temporary(entry->d_name, base)) found.push_back(dir + "/" + entry->d_name);
  closedir(listing);
  for (const std::string &path : found) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened, named;
    // Removed by name only while the name is still that file.
    if (is_stale_leftover(fd) && fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
      unlink(path.c_str());
    close(fd);
  }
}

// Writes all the bytes; false at an error.
bool write_all(int fd, const unsigned char *bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new temporary file beside the place, locked (see STALE_AFTER_SECONDS),
// with the bytes, the mode (and, where allowed, the owner) the saved file is
// to have, on the disk. Its path, and in fd the file, still open and locked
// for the rename; "" when it failed.
std::string write_temporary(const save_place &place, const unsigned char *bytes, size_t size,
                            mode_t mode, uid_t owner, gid_t group, int &fd) {
  std::string pattern = place.dir + "/" + place.base + TEMPORARY_INFIX + TEMPORARY_PATTERN;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return "";
  std::string path = name.data();
  // Root saving over another user's file gives it back to that user. A
  // player may be refused (a group the player is not in), which changes
  // nothing: the player's own file has the player as its owner anyway.
  bool owned = fchown(fd, owner, group) == 0 || geteuid() != 0;
  if (flock(fd, LOCK_EX) == 0 && owned && fchmod(fd, mode) == 0 && write_all(fd, bytes, size) &&
      fsync(fd) == 0)
    return path;
  close(fd);
  fd = -1;
  unlink(path.c_str());
  return "";
}

// Makes a finished rename durable. Only a crash in the next moments could
// undo the rename, and the file itself is already on the disk, so a failure
// here does not make the save a failure.
void sync_directory(const std::string &dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void encode_slot_record(const slot_record &record, unsigned char bytes[SLOT_RECORD_SIZE]) {
  put_field(bytes, SCORE_OFFSET, WIDE_FIELD, static_cast<uint32_t>(record.score));
  put_field(bytes, RESUME_LEVEL_OFFSET, WIDE_FIELD, static_cast<uint32_t>(record.level));
  put_field(bytes, FIREPOWER_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.firepower));
  put_field(bytes, DEFENCE_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.defence));
  put_field(bytes, DIFFICULTY_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.difficulty));
  put_field(bytes, SHIELD_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.shield_unlocked));
  put_field(bytes, LASER_OFFSET, NARROW_FIELD, static_cast<uint16_t>(record.laser_unlocked));
}

slot_record decode_slot_record(const unsigned char *bytes, size_t length) {
  slot_record record{};
  record.score = get_wide(bytes, length, SCORE_OFFSET);
  record.level = get_wide(bytes, length, RESUME_LEVEL_OFFSET);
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
  const std::string name = slot_file_name(n);
  save_place place;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  if (!follow_links(name, place) || !may_save_to(place, mode, owner, group)) return false;
  remove_leftovers(".", name);
  if (place.dir != ".") remove_leftovers(place.dir, place.base);
  int fd = -1;
  std::string temporary = write_temporary(place, bytes, sizeof bytes, mode, owner, group, fd);
  if (temporary.empty()) return false;
  bool renamed = std::rename(temporary.c_str(), place.path.c_str()) == 0;
  if (!renamed) unlink(temporary.c_str());
  close(fd);
  if (renamed) sync_directory(place.dir);
  return renamed;
}

void remove_slot_file(int n) {
  if (!valid_slot(n)) return;
  const std::string name = slot_file_name(n);
  save_place place;
  remove_leftovers(".", name);
  if (follow_links(name, place) && place.dir != ".") remove_leftovers(place.dir, place.base);
  unlink(name.c_str());
}
