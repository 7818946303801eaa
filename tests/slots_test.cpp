// The save slots: the new game and its "NEUES SPIEL" menu, the record a save
// writes, saves that cannot be written, deleting, loading a duel profile,
// and damaged slot files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "as_player.h"
#include "data_index.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "profile.h"
#include "profile_support.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// The profile values of both duel players, to see which of them changed.
struct profiles {
  // One entry per duel player for each field. operator== compares both entries of all five arrays,
  // so EXPECT_TRUE can check whole snapshots.
  int16_t strength[2], health[2], shield[2], laser[2], slot[2];
  bool operator==(const profiles &o) const {
    return std::equal(strength, strength + 2, o.strength) &&
           std::equal(health, health + 2, o.health) && std::equal(shield, shield + 2, o.shield) &&
           std::equal(laser, laser + 2, o.laser) && std::equal(slot, slot + 2, o.slot);
  }
};

// Copies the player globals into a snapshot, to compare against after a load.
profiles current_profiles() {
  profiles p;
  for (int r = 0; r < 2; r++) {
    p.strength[r] = player_strength[r];
    p.health[r] = player_health[r];
    p.shield[r] = player_shield[r];
    p.laser[r] = player_laser[r];
    p.slot[r] = player_slot[r];
  }
  return p;
}

// Each value differs by field and by row, so a load that writes the wrong row or field changes the
// snapshot; slot is left as it is.
void set_odd_profiles() {
  for (int r = 0; r < 2; r++) {
    player_strength[r] = static_cast<int16_t>(91 + r);
    player_health[r] = static_cast<int16_t>(81 + r);
    player_shield[r] = static_cast<int16_t>(71 + r);
    player_laser[r] = static_cast<int16_t>(61 + r);
  }
}

// The new game's record: slot 2 at "Mittel".
const std::string NEW_MITTEL_RECORD =
    bytes_of({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x02, 0x00,
              0x00, 0x00, 0x00, 0x00});

// Each test runs on a headless game inside its own fresh working directory, where the slot files
// are read and written.
class Slots : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    enter_new_dir();
  }
  void enter_new_dir() {
    dir = make_game_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  std::string dir;
};

TEST_F(Slots, NewGameOnSlotTwoAtMittelIsSavedAtOnceAndReopensWithoutTheMenu) {
  // No slot2.dat exists, so opening the slot brings up the new-game menu; down then B picks the
  // second entry.
  slot = 2;
  set_campaign(ODD_CAMPAIGN);
  tap({CTL_DOWN, CTL_B});
  EXPECT_EQ(open_campaign_slot(), 0);

  // The new game is written at once. In memory the level is 0, while the file stores level 1,
  // which is what reopening reads back.
  EXPECT_EQ(read_file("slot2.dat"), NEW_MITTEL_RECORD);
  EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot2.dat"});
  EXPECT_EQ(current_campaign(), (campaign_record{0, 0, 10, 50, 2, 0, 0}));
  EXPECT_EQ(_textmode, -1);
  // No shop screen: the last picture is still the difficulty menu.
  EXPECT_EQ(getpixel(back_buffer, PLAY_W - 1, PLAY_H - 1), MENU_BACKGROUND);

  set_campaign(ODD_CAMPAIGN);
  unsigned long frames = sys_frames_presented();
  EXPECT_EQ(open_campaign_slot(), 0);
  EXPECT_EQ(sys_frames_presented(), frames) << "the new-game menu came up again";
  EXPECT_EQ(current_campaign(), (campaign_record{0, 1, 10, 50, 2, 0, 0}));
  EXPECT_EQ(read_file("slot2.dat"), NEW_MITTEL_RECORD);

  // The same slot as a duel player: the Normal preset's values.
  player_slot[1] = 2;
  // Returns 0 and copies the slot's firepower, defence, shield and laser fields into row 1's
  // strength, health, shield and laser.
  ASSERT_EQ(load_duel_profile(1), 0);
  EXPECT_EQ(player_strength[1], 10);
  EXPECT_EQ(player_health[1], 50);
  EXPECT_EQ(player_shield[1], 0);
  EXPECT_EQ(player_laser[1], 0);
}

TEST_F(Slots, NewGameMenuChoosesTheDifficultyWithTheMenuPattern) {
  struct menu_case {
    const char *name;
    std::vector<pad_step> pad;
    int16_t difficulty;
  };
  // B is already held for three taps' length when the menu comes up. It must be released and
  // pressed afresh, so the following down then B choose entry 2.
  std::vector<pad_step> b_held_on_arrival = {{CTL_B, 3 * TAP_MS}};
  for (const pad_step &s : taps({CTL_DOWN, CTL_B})) b_held_on_arrival.push_back(s);
  // In the X, A, L case those buttons change nothing; only the down then B choose the second
  // entry.
  const menu_case cases[] = {
      {"B at once", taps({CTL_B}), 1},
      {"up from Leicht wraps to Schwer", taps({CTL_UP, CTL_B}), 3},
      {"down from Schwer wraps to Leicht", taps({CTL_DOWN, CTL_DOWN, CTL_DOWN, CTL_B}), 1},
      {"a diagonal counts as up", taps({CTL_UP | CTL_LEFT, CTL_B}), 3},
      {"no other button leaves", taps({CTL_X, CTL_A, CTL_L, CTL_DOWN, CTL_B}), 2},
      {"a B held on arrival chooses nothing", b_held_on_arrival, 2},
  };
  for (const menu_case &c : cases) {
    SCOPED_TRACE(c.name);
    enter_new_dir();
    slot = 4;
    play_pad(c.pad);
    // Its return value is not checked here, only the chosen difficulty, level 0 and the single
    // slot file.
    open_campaign_slot();
    EXPECT_EQ(difficulty, c.difficulty);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot4.dat"});
  }
}

TEST_F(Slots, NewGameMenuDrawsTitleCentredAndTheCursorEntryHighlighted) {
  slot = 1;
  tap({CTL_DOWN, CTL_B});
  open_campaign_slot();
  // The last frame, with the cursor on "Mittel".
  const int rows = std::min(text_height(dat_font(DAT_MENU_FONT)), 30);
  // Entry tops sit at y 50, 80 and 110; with the cursor on Mittel, only the second entry shows the
  // cursor colour.
  const int entry_y[3] = {50, 80, 110};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i + 1);
    int y = entry_y[i];
    int cursor = count_colour(back_buffer, 110, y, PLAY_W - 110, rows, MENU_CURSOR);
    int entry = count_colour(back_buffer, 110, y, PLAY_W - 110, rows, MENU_ENTRY);
    if (i == 1) {
      EXPECT_GT(cursor, 0);
    } else {
      EXPECT_EQ(cursor, 0);
      EXPECT_GT(entry, 0);
    }
    EXPECT_EQ(count_colour(back_buffer, 0, y, 110, rows, MENU_ENTRY), 0) << "left of x 110";
  }
  // The title's colour has its horizontal midpoint within a pixel of 160.
  int title_mid = colour_midpoint(back_buffer, 5, rows, MENU_TITLE);
  EXPECT_NEAR(title_mid, 160, 1);
}

TEST_F(Slots, SaveWritesTheLittleEndianRecordAndKeepsTheLevel) {
  // Negative, large and boundary values check that each field is written little-endian at its full
  // width.
  const campaign_record states[] = {
      {2000, 1, 12, 50, 1, 0, 0},
      {-1, 4, -2, 0x1234, 3, 1, 1},
      {0x12345678, 0, 32767, -32768, 2, 1, 0},
  };
  slot = 5;
  // The older 40-byte file must be replaced, not partly overwritten, so afterwards the file holds
  // exactly the new record.
  write_file("slot5.dat", std::string(40, 'x'));  // an older, longer file
  for (const campaign_record &s : states) {
    SCOPED_TRACE(testing::PrintToString(s));
    set_campaign(s);
    EXPECT_TRUE(save_campaign_slot());
    EXPECT_EQ(current_campaign(), s) << "the state in memory must not change";
    EXPECT_EQ(read_file("slot5.dat"), slot_bytes(s));
    EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot5.dat"});
  }
  // Byte for byte: 2000 is D0 07, level 1 resumes at 2.
  set_campaign(states[0]);
  save_campaign_slot();
  EXPECT_EQ(read_file("slot5.dat"),
            bytes_of({0xD0, 0x07, 0, 0, 2, 0, 0, 0, 12, 0, 50, 0, 1, 0, 0, 0, 0, 0}));
}

// A save that cannot happen reports it, writes nothing, leaves no stray
// file and keeps the state in memory.
void expect_save_refused(const std::string &dir, const std::set<std::string> &entries) {
  set_campaign(ODD_CAMPAIGN);
  EXPECT_FALSE(save_campaign_slot());
  EXPECT_EQ(current_campaign(), ODD_CAMPAIGN);
  EXPECT_EQ(slot_entries(dir), entries);
}

TEST_F(Slots, SaveThatCannotBeWrittenFailsAndWritesNothing) {
  {
    SCOPED_TRACE("a directory where the slot file should be");
    // A directory in the slot file's place makes the save fail, and the directory stays.
    ASSERT_EQ(mkdir("slot3.dat", 0777), 0);
    slot = 3;
    expect_save_refused(dir, {"slot3.dat"});
    struct stat info;
    ASSERT_EQ(stat("slot3.dat", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
  }
  {
    SCOPED_TRACE("no slot of that number");
    // Only slots 1 to 5 exist, so 0, 6 and -1 are refused without any file being created.
    for (int16_t n : {0, 6, -1}) {
      slot = n;
      expect_save_refused(dir, {"slot3.dat"});
    }
  }
  {
    SCOPED_TRACE("the working directory is gone");
    // The working directory is removed while still current, so the save has nowhere to write.
    std::string gone = dir + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0777), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    slot = 1;
    set_campaign(ODD_CAMPAIGN);
    EXPECT_FALSE(save_campaign_slot());
    EXPECT_EQ(current_campaign(), ODD_CAMPAIGN);
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
}

TEST_F(Slots, SaveCutShortLeavesTheOldSlotFileWhole) {
  // The file size limit stops the write after 10 bytes, as a full disk would.
  slot = 1;
  set_campaign({3000, 2, 14, 60, 3, 1, 0});
  ASSERT_TRUE(save_campaign_slot());
  const std::string old_record = read_file("slot1.dat");

  rlimit saved_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
  // process.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_limit;
  // 10 bytes is less than the 18-byte record.
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  set_campaign(ODD_CAMPAIGN);
  bool saved = save_campaign_slot();
  // The limit and handler are restored before any check, so a failing expectation cannot leave
  // them in force.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  // The previous record must still be whole, with no partly written file left beside it.
  EXPECT_EQ(read_file("slot1.dat"), old_record);
  EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot1.dat"});
  EXPECT_EQ(current_campaign(), ODD_CAMPAIGN);
}

TEST_F(Slots, SaveIntoAReadOnlyDirectoryFails) {
  if (ran_as_player()) return;
  std::string locked = dir + "/locked";
  // Mode 0555 gives no write permission, so the save cannot create its file there.
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(chdir(locked.c_str()), 0);
  slot = 2;
  expect_save_refused(locked, {});
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // Write permission is given back so the directory can later be removed.
  chmod(locked.c_str(), 0755);
}

TEST_F(Slots, DeleteSlotRemovesOnlyThatFileAndAlwaysPlaysTheSound) {
  // slot6.dat lies outside the slot range, so deleting slot 6 leaves it.
  for (const char *name : {"slot1.dat", "slot2.dat", "slot6.dat"}) write_file(name, "x");
  mark_trace();
  const std::vector<std::string> sound = {"play 19 255 127 1000 0"};
  struct delete_case {
    int n;
    std::set<std::string> left;
  };
  const delete_case cases[] = {
      {1, {"slot2.dat", "slot6.dat"}},  // a used slot
      {1, {"slot2.dat", "slot6.dat"}},  // the same slot, now without a file
      {6, {"slot2.dat", "slot6.dat"}},  // no such slot
  };
  for (const delete_case &c : cases) {
    SCOPED_TRACE(c.n);
    delete_slot(c.n);
    // The sample plays on every call, whether or not a file was removed.
    EXPECT_EQ(sound_events(traced_since_mark()), sound) << "the delete sample, at full volume";
    // A fresh mark, so the next case sees only its own events.
    mark_trace();
    EXPECT_EQ(slot_entries(dir), c.left);
  }
}

TEST_F(Slots, DeletedSlotStartsANewGameWhenOpened) {
  slot = 3;
  // The saved slot is deleted, so opening it shows the new-game menu; B picks the first difficulty
  // at level 0.
  set_campaign({9000, 3, 20, 70, 3, 1, 0});
  ASSERT_TRUE(save_campaign_slot());
  delete_slot(3);
  tap({CTL_B});
  unsigned long frames = sys_frames_presented();
  open_campaign_slot();
  EXPECT_GT(sys_frames_presented(), frames) << "no new-game menu";
  EXPECT_EQ(current_campaign(), (campaign_record{0, 0, 10, 50, 1, 0, 0}));
}

TEST_F(Slots, LoadDuelProfileFillsOnlyItsRowOrNothing) {
  set_campaign({3000, 4, 50, 60, 3, 1, 0});  // twenty purchases of "Schusskraft"
  slot = 3;
  ASSERT_TRUE(save_campaign_slot());
  // Copies of the record under slot numbers 0 and 6 show that an out-of-range slot is refused even
  // when its file exists.
  for (const char *stray : {"slot0.dat", "slot6.dat"}) write_file(stray, read_file("slot3.dat"));
  set_campaign(ODD_CAMPAIGN);
  set_odd_profiles();

  struct load_case {
    int row;
    int16_t chosen_slot;
    int result;
  };
  // Each case gives the row, the chosen slot and the result. Slot 4 has no file, and 0, 6 and -1
  // are out of range, so each returns 1 and changes nothing.
  const load_case refused[] = {{0, 4, 1}, {1, 0, 1}, {1, 6, 1}, {0, -1, 1}};
  for (const load_case &c : refused) {
    SCOPED_TRACE(c.chosen_slot);
    player_slot[c.row] = c.chosen_slot;
    profiles before = current_profiles();
    EXPECT_EQ(load_duel_profile(c.row), c.result);
    EXPECT_TRUE(current_profiles() == before);
  }
  // Rows other than 0 and 1 are refused with 1.
  for (int bad_row : {-1, 2}) EXPECT_EQ(load_duel_profile(bad_row), 1);

  player_slot[0] = 1;
  player_slot[1] = 3;
  profiles expected = current_profiles();
  expected.strength[1] = 50;  // above the editor's 32: taken as it is
  expected.health[1] = 60;
  // shield takes the record's shield field, 1 here. Row 0 keeps its values although slot 1 is
  // chosen for it.
  expected.shield[1] = 1;
  expected.laser[1] = 0;
  EXPECT_EQ(load_duel_profile(1), 0);
  EXPECT_TRUE(current_profiles() == expected);
  // Loading a duel profile leaves the campaign state alone.
  EXPECT_EQ(current_campaign(), ODD_CAMPAIGN);
}

TEST_F(Slots, ShortAndLongFilesReadTheWholeFieldsOfTheFirst18Bytes) {
  // A full 18-byte record; a field is read only when the file holds all of its bytes. Worked: 6
  // bytes give the 4-byte score but not the level at bytes 4 to 7. 17 bytes stop inside the last
  // 2-byte field at byte 16, so that field reads 0.
  const std::string full = bytes_of({0x88, 0x13, 0, 0, 3, 0, 0, 0, 16, 0, 70, 0, 2, 0, 1, 0, 1, 0});
  struct file_case {
    const char *name;
    std::string content;
    campaign_record state;
  };
  const file_case cases[] = {
      {"empty", "", {0, 0, 0, 0, 0, 0, 0}},
      {"ends inside the level", full.substr(0, 6), {5000, 0, 0, 0, 0, 0, 0}},
      {"ends inside the laser flag", full.substr(0, 17), {5000, 3, 16, 70, 2, 1, 0}},
      {"exactly 18", full, {5000, 3, 16, 70, 2, 1, 1}},
      {"longer", full + bytes_of({9, 9, 9, 9, 9, 9}), {5000, 3, 16, 70, 2, 1, 1}},
  };
  slot = 2;
  for (const file_case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file("slot2.dat", c.content);
    set_campaign(ODD_CAMPAIGN);
    unsigned long frames = sys_frames_presented();
    EXPECT_EQ(open_campaign_slot(), 0);
    EXPECT_EQ(sys_frames_presented(), frames) << "a file that opens is no empty slot";
    EXPECT_EQ(current_campaign(), c.state);
    EXPECT_EQ(read_file("slot2.dat"), c.content) << "reading changed the file";
  }
}

TEST_F(Slots, SomethingOtherThanAFileIsAnEmptySlot) {
  ASSERT_EQ(mkdir("slot1.dat", 0777), 0);
  ASSERT_EQ(mkfifo("slot2.dat", 0666), 0);  // would block a plain open
  set_odd_profiles();
  profiles before = current_profiles();
  for (int16_t n : {1, 2}) {
    SCOPED_TRACE(n);
    player_slot[0] = n;
    before.slot[0] = n;
    // Neither a directory nor a FIFO loads as a profile: the call returns 1, and the snapshot,
    // with only its slot updated, is unchanged.
    EXPECT_EQ(load_duel_profile(0), 1);
    EXPECT_TRUE(current_profiles() == before);
  }
  // The campaign starts a new game there; its save cannot replace the
  // directory, and the game goes on with the new state in memory.
  slot = 1;
  // Two downs then B choose the third difficulty, stored as 3.
  tap({CTL_DOWN, CTL_DOWN, CTL_B});
  EXPECT_EQ(open_campaign_slot(), -1) << "the save of the new game failed";
  EXPECT_EQ(current_campaign(), (campaign_record{0, 0, 10, 50, 3, 0, 0}));
  EXPECT_EQ(_textmode, -1);
  EXPECT_EQ(slot_entries(dir), (std::set<std::string>{"slot1.dat", "slot2.dat"}));
}

// The reader against a model of the record, over many random files.
TEST_F(Slots, RandomSlotFilesChangeOnlyTheRecordsFields) {
  // 300 files of 0 to 40 bytes; lengths past 18 cover trailing bytes.
  constexpr int FILES = 300;
  constexpr int MAX_LENGTH = 40;
  // A fixed seed makes every run see the same files.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> length_of(0, MAX_LENGTH);
  std::uniform_int_distribution<int> byte_of(0, 255);
  slot = 5;
  player_slot[0] = 1;
  player_slot[1] = 5;
  for (int i = 0; i < FILES; i++) {
    std::string content(static_cast<size_t>(length_of(random)), '\0');
    for (char &b : content) b = static_cast<char>(byte_of(random));
    SCOPED_TRACE(testing::Message() << "file " << i << ", " << content.size() << " bytes");
    write_file("slot5.dat", content);

    // Reads size bytes at offset as a little-endian number, or 0 when the file ends before the
    // field does; bytes 0x34 0x12 at offset 8 give 0x1234.
    auto field = [&content](size_t offset, size_t size) {
      uint32_t value = 0;
      if (content.size() < offset + size) return value;
      for (size_t k = 0; k < size; k++)
        value |= uint32_t{static_cast<unsigned char>(content[offset + k])} << (8 * k);
      return value;
    };
    // The 2-byte fields are signed, so 0xFFFF becomes -1.
    auto narrow = [&field](size_t offset) { return static_cast<int16_t>(field(offset, 2)); };
    // Score and level are 4-byte values at offsets 0 and 4, then come 2-byte values at 8, 10, 12,
    // 14 and 16.
    const campaign_record model = {static_cast<int32_t>(field(0, 4)),
                                   static_cast<int32_t>(field(4, 4)),
                                   narrow(8),
                                   narrow(10),
                                   narrow(12),
                                   narrow(14),
                                   narrow(16)};

    set_campaign(ODD_CAMPAIGN);
    set_odd_profiles();
    // menu_choice and the player snapshot are set to known values, so opening the slot can be seen
    // to leave them alone.
    menu_choice = 2;
    const profiles before = current_profiles();
    const unsigned long frames = sys_frames_presented();
    open_campaign_slot();
    ASSERT_EQ(current_campaign(), model);
    ASSERT_TRUE(current_profiles() == before);
    ASSERT_EQ(slot, 5);
    ASSERT_EQ(menu_choice, 2);
    // No frame means no new-game menu, even for an empty file: any file that opens is read.
    ASSERT_EQ(sys_frames_presented(), frames);

    set_campaign(ODD_CAMPAIGN);
    profiles expected = before;
    // Row 1 loads the same file, since player_slot[1] is 5; row 0 keeps its values.
    expected.strength[1] = model.firepower;
    expected.health[1] = model.defence;
    expected.shield[1] = model.shield_unlocked;
    expected.laser[1] = model.laser_unlocked;
    ASSERT_EQ(load_duel_profile(1), 0);
    ASSERT_TRUE(current_profiles() == expected);
    ASSERT_EQ(current_campaign(), ODD_CAMPAIGN);
    // Neither reading nor loading changes the file or adds entries.
    ASSERT_EQ(read_file("slot5.dat"), content);
    ASSERT_EQ(slot_entries(dir), std::set<std::string>{"slot5.dat"});
  }
}

}  // namespace

namespace {

// Gives the permission bits of the path itself, not of a link's target, since lstat does not
// follow links; 0 when the path does not exist.
mode_t mode_of(const std::string &path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool is_link(const std::string &path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

const campaign_record SAVED = {4200, 2, 12, 60, 2, 1, 0};  // what the old slot holds

}  // namespace

TEST_F(Slots, SaveKeepsTheModeOfTheFileItReplaces) {
  slot = 2;
  set_campaign(SAVED);
  // With umask 022 a newly created file gets 0644; the old mask is restored at the end.
  mode_t old_mask = umask(022);
  ASSERT_TRUE(save_campaign_slot());
  EXPECT_EQ(mode_of("slot2.dat"), 0644u) << "a new file: 0666 less the umask";
  // Each mode is set on the existing file before saving, and the file that replaces it must carry
  // the same mode.
  for (mode_t mode : {0600, 0640, 0664}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod("slot2.dat", mode), 0);
    set_campaign(ODD_CAMPAIGN);
    EXPECT_TRUE(save_campaign_slot());
    EXPECT_EQ(read_file("slot2.dat"), slot_bytes(ODD_CAMPAIGN));
    EXPECT_EQ(mode_of("slot2.dat"), mode);
  }
  umask(old_mask);
}

// A slot file without any write permission is the player's way of keeping
// it: not even root saves over it.
TEST_F(Slots, SaveLeavesAWriteProtectedSlotAsItIs) {
  slot = 4;
  set_campaign(SAVED);
  ASSERT_TRUE(save_campaign_slot());
  const std::string old_record = read_file("slot4.dat");
  ASSERT_EQ(chmod("slot4.dat", 0444), 0);
  expect_save_refused(dir, {"slot4.dat"});
  EXPECT_EQ(read_file("slot4.dat"), old_record);
  // The refused save also leaves the mode as it was.
  EXPECT_EQ(mode_of("slot4.dat"), 0444u);
}

// Run as a player: a slot file the player cannot read counts as an empty
// slot, and the new game started there must not replace it; nor may a save
// replace a file the player cannot write.
TEST_F(Slots, SaveLeavesASlotThePlayerCannotReadOrWriteAsItIs) {
  if (ran_as_player()) return;
  // Read-only, write-only and no permission at all each make the save refuse, keeping both mode
  // and content.
  for (mode_t mode : {0444, 0200, 0000}) {
    SCOPED_TRACE(testing::Message() << "mode 0" << std::oct << mode);
    write_file("slot3.dat", slot_bytes(SAVED));
    ASSERT_EQ(chmod("slot3.dat", mode), 0);
    slot = 3;
    expect_save_refused(dir, {"slot3.dat"});
    EXPECT_EQ(mode_of("slot3.dat"), mode);
    // Read permission is given back only to check the content.
    ASSERT_EQ(chmod("slot3.dat", 0600), 0);
    EXPECT_EQ(read_file("slot3.dat"), slot_bytes(SAVED));
  }
  // Unreadable: a new game, whose save fails and leaves the file.
  ASSERT_EQ(chmod("slot3.dat", 0200), 0);
  tap({CTL_B});
  EXPECT_EQ(open_campaign_slot(), -1);
  EXPECT_EQ(current_campaign(), (campaign_record{0, 0, 10, 50, 1, 0, 0}));
  EXPECT_EQ(mode_of("slot3.dat"), 0200u);
  ASSERT_EQ(chmod("slot3.dat", 0600), 0);
  EXPECT_EQ(read_file("slot3.dat"), slot_bytes(SAVED));
  EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot3.dat"});
}

TEST_F(Slots, ASlotThatIsALinkIsSavedWhereItPointsAndStaysALink) {
  ASSERT_EQ(mkdir("synced", 0700), 0);
  write_file("synced/my-save", slot_bytes(SAVED));
  ASSERT_EQ(chmod("synced/my-save", 0640), 0);
  const struct {
    const char *name;
    const char *slot_file;
    const char *link;    // where the slot's link points
    const char *target;  // the file that is saved
  } cases[] = {
      {"a relative link", "slot1.dat", "synced/my-save", "synced/my-save"},
      {"a link to a link", "slot2.dat", "slot1.dat", "synced/my-save"},
      {"an absolute link", "slot3.dat", "", "synced/my-save"},
      {"a link to a file not yet there", "slot4.dat", "synced/new-save", "synced/new-save"},
  };
  // Slots 1 to 4 follow the cases in order. Case 2 links to slot1.dat made in case 1, so the order
  // matters.
  int16_t n = 1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // For the absolute case the link is built from dir.
    std::string link = *c.link ? c.link : dir + "/synced/my-save";
    ASSERT_EQ(symlink(link.c_str(), c.slot_file), 0);
    slot = n++;
    campaign_record state = SAVED;
    // A score per slot, 100 to 400, tells the saves apart in the target file.
    state.score = 100 * slot;
    set_campaign(state);
    ASSERT_TRUE(save_campaign_slot());
    EXPECT_TRUE(is_link(c.slot_file)) << "the link was replaced";
    EXPECT_EQ(read_file(c.target), slot_bytes(state));
    // The target keeps its mode 0640 through each save.
    EXPECT_EQ(mode_of("synced/my-save"), 0640u);
    EXPECT_EQ(slot_entries(dir + "/synced"), std::set<std::string>{}) << "no temporary file";
  }
  // Deleting the slot removes the link, not the file in the synced folder.
  delete_slot(1);
  // The link is gone, but the 18-byte record it pointed at is still there.
  EXPECT_FALSE(is_link("slot1.dat"));
  EXPECT_EQ(read_file("synced/my-save").size(), 18u);
}

// Makes a file look an hour old, as a save cut short long ago leaves it.
void make_old(const char *path) {
  // Access and modification times are both set an hour back.
  constexpr time_t AN_HOUR = 3600;
  struct timespec times[2] = {{std::time(nullptr) - AN_HOUR, 0}, {std::time(nullptr) - AN_HOUR, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0) << path;
}

TEST_F(Slots, TemporaryNamesNeverCollideAndOnlyStaleLeftoversGoOnTheNextSaveOrDelete) {
  slot = 3;
  // Leftovers around slot 3: a directory under the plain .tmp name, an old unlocked temporary
  // file, an old slot3.dat.tmp-notes, a fresh one, an old one held under an exclusive flock, and
  // an old one of slot 5.
  ASSERT_EQ(mkdir("slot3.dat.tmp", 0777), 0);  // the fixed name an older save used
  write_file("slot3.dat.tmpA1b2C3", "cut short");
  make_old("slot3.dat.tmpA1b2C3");
  write_file("slot3.dat.tmp-notes", "the player's own");
  make_old("slot3.dat.tmp-notes");
  write_file("slot3.dat.tmpFresh1", "another game's save, just begun");
  write_file("slot3.dat.tmpLocked", "another game's save, under way");
  make_old("slot3.dat.tmpLocked");
  int locked = open("slot3.dat.tmpLocked", O_RDONLY);
  ASSERT_EQ(flock(locked, LOCK_EX), 0);
  write_file("slot5.dat.tmpXyZ789", "cut short");
  make_old("slot5.dat.tmpXyZ789");
  set_campaign(SAVED);
  // The save removes only slot3.dat.tmpA1b2C3. The directory, the -notes file, the fresh file, the
  // locked file and the slot 5 leftover all stay.
  ASSERT_TRUE(save_campaign_slot());
  EXPECT_EQ(
      slot_entries(dir),
      (std::set<std::string>{"slot3.dat", "slot3.dat.tmp", "slot3.dat.tmp-notes",
                             "slot3.dat.tmpFresh1", "slot3.dat.tmpLocked", "slot5.dat.tmpXyZ789"}));
  // Closing the descriptor releases the lock.
  close(locked);
  // Deleting slot 5 removes its old leftover and touches none of slot 3's.
  delete_slot(5);
  EXPECT_EQ(slot_entries(dir),
            (std::set<std::string>{"slot3.dat", "slot3.dat.tmp", "slot3.dat.tmp-notes",
                                   "slot3.dat.tmpFresh1", "slot3.dat.tmpLocked"}));
  ASSERT_EQ(rmdir("slot3.dat.tmp"), 0);
  write_file("slot3.dat.tmp", "left by an older version");
  for (const char *name : {"slot3.dat.tmp", "slot3.dat.tmpFresh1"}) make_old(name);
  // The .tmp directory is now an old file, slot3.dat.tmpFresh1 has been aged and the lock is gone.
  // Deleting slot 3 therefore removes the slot file and all three, leaving only the -notes file.
  delete_slot(3);
  EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot3.dat.tmp-notes"});
}

TEST_F(Slots, TwoGamesSavingInOneDirectoryBothSave) {
  constexpr int SAVES = 200;  // each game's
  slot = 2;
  set_campaign(SAVED);
  // After the fork, both processes run the same 200 saves into slot2.dat at the same time.
  pid_t other = fork();
  ASSERT_GE(other, 0);
  int failed = 0;
  for (int i = 0; i < SAVES; i++)
    if (!save_campaign_slot()) failed++;
  // The child reports its failure count as its exit status, which fits since the count is at most
  // 200; _exit skips the exit handlers.
  if (other == 0) _exit(failed);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in the other game";
  EXPECT_EQ(failed, 0);
  // Neither game leaves a temporary file behind.
  EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot2.dat"});
}
