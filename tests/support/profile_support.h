// Helpers for the slot and shop tests: the campaign state as one value, the
// slot record built by hand and read back, and the slot files of a
// directory.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>

#include "game_state.h"
#include "profile.h"

// Campaign states compare whole, all eight fields: the states the tests
// write leave `slot` 0, as a slot's own record does.
inline bool operator==(const campaign_record &a, const campaign_record &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // no padding: game_state.h
}

inline std::ostream &operator<<(std::ostream &out, const campaign_record &s) {
  return out << "{score " << s.score << ", level " << s.level << ", firepower " << s.firepower
             << ", defence " << s.defence << ", difficulty " << s.difficulty << ", shield "
             << s.shield_unlocked << ", laser " << s.laser_unlocked << ", slot " << s.slot << "}";
}

// The campaign state without the slot it belongs to.
inline campaign_record current_campaign() {
  campaign_record held = campaign_state;
  held.slot = 0;
  return held;
}

// Sets the campaign state to s and keeps the current slot.
inline void set_campaign(const campaign_record &s) {
  int16_t current = slot;
  campaign_state = s;
  slot = current;
}

// A state no slot operation produces by itself.
constexpr campaign_record ODD_CAMPAIGN = {-77, 9, 333, 444, 7, 5, 6};

// Bytes from a list of byte values.
inline std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The 18 bytes a save of state s must leave: little-endian, resume level
// level + 1.
inline std::string slot_bytes(const campaign_record &s) {
  std::string out;
  auto put = [&out](uint32_t value, int size) {
    for (int i = 0; i < size; i++) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(static_cast<uint32_t>(s.score), 4);
  put(static_cast<uint32_t>(s.level) + 1u, 4);
  for (int16_t field : {s.firepower, s.defence, s.difficulty, s.shield_unlocked, s.laser_unlocked})
    put(static_cast<uint16_t>(field), 2);
  return out;
}

// The campaign state a slot file's bytes store; its level is the resume
// level. All fields are -1 when the bytes are not a whole record.
inline campaign_record stored_campaign(const std::string &bytes) {
  if (bytes.size() != SLOT_RECORD_SIZE) return {-1, -1, -1, -1, -1, -1, -1};
  auto field = [&bytes](int at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {static_cast<int32_t>(field(0, 4)),  static_cast<int32_t>(field(4, 4)),
          static_cast<int16_t>(field(8, 2)),  static_cast<int16_t>(field(10, 2)),
          static_cast<int16_t>(field(12, 2)), static_cast<int16_t>(field(14, 2)),
          static_cast<int16_t>(field(16, 2))};
}

// The names in dir that begin with "slot": slot files and anything a save
// might leave behind.
inline std::set<std::string> slot_entries(const std::string &dir) {
  std::set<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name).rfind("slot", 0) == 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}
