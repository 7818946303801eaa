// The campaign flow: the "SLOT" menu, the setup of each level, the loop of
// level passes, the mission's success with the shop and its save, "GAME
// OVER", and every way back to the main menu. The play inside a level
// belongs to the level pass.
#include <cstdlib>
#include <iterator>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "profile.h"
#include "shell.h"

namespace {

// The "SLOT" menu and the messages.
using namespace slot_menu_texts;
using namespace campaign_message_texts;
static_assert(std::size(SLOT_ENTRY_TEXT) == SLOT_COUNT && std::size(SLOT_ENTRY_Y) == SLOT_COUNT,
              "an entry for every slot");

// ---- Level setup ----
constexpr int32_t START_SHIP_X = 300;  // the ship's place at every level start
constexpr int32_t START_SHIP_Y = 180;
constexpr int32_t FIRST_LEVEL = 1;   // a new game's level, and a level of 0 or less
constexpr int32_t SHIELD_LEVEL = 2;  // winning it unlocks the duel's shield

// The spawn schedules of the normal levels, from FIRST_LEVEL up to the boss.
void (*const LEVEL_SCHEDULES[])() = {fill_level_1_schedule, fill_level_2_schedule,
                                     fill_level_3_schedule};
static_assert(sizeof LEVEL_SCHEDULES / sizeof LEVEL_SCHEDULES[0] == LEVEL_BOSS - FIRST_LEVEL,
              "one schedule for every level before the boss");

constexpr int MIDI_VOLUME = 255;  // the second half of the campaign's set_volume
constexpr unsigned SHOULDER_POLL_MS =
    5;  // between two polls while R or L is still held at a level's start

// ---- Messages ----
constexpr int MESSAGE_COLOUR = 4;        // "MISSION ERFOLGREICH", "GAME OVER", unlocks
constexpr int SAVED_COLOUR = 1;          // the save's message
constexpr unsigned SUCCESS_MS = 1000;    // "MISSION ERFOLGREICH" stands this long
constexpr unsigned GAME_OVER_MS = 2000;  // "GAME OVER" stands this long before a button counts

// How the passes of a level ended.
enum class level_end { won, quit, lost };

SAMPLE *engine_sound() { return dat_sample(DAT_ENGINE_SOUND); }

// Everything the campaign sets up once: the working record, the random
// numbers, the background, cleared bitmaps, the volume and palette cycling.
void start_campaign() {
  reset_mission_state();
  std::srand(sys_random_seed());
  mission_state.scroll_bitmap = create_bitmap(PLAY_W, 2 * PLAY_H);
  clear_bitmap(back_buffer);
  clear_bitmap(mission_state.scroll_bitmap);
  clear_bitmap(blank_tile);
  clear_bitmap(blank_dot);
  clear_bitmap(screen);
  sys_set_volume(CAMPAIGN_SAMPLE_VOLUME, MIDI_VOLUME);
  cycle_init();
  cycle_enabled = 1;
  copy_scroll_background(false);
}

// Every way out of the campaign ends here.
void leave_campaign() {
  cycle_enabled = 0;
  destroy_bitmap(mission_state.scroll_bitmap);
  mission_state.scroll_bitmap = nullptr;
}

// The menu is drawn over the screen as it stands: an entry's normal colour
// covers its highlight of the pass before.
void draw_slot_menu() { draw_menu(TITLE, SLOT_ENTRY_TEXT, SLOT_COUNT, SLOT_MENU_X, SLOT_ENTRY_Y); }

// The "SLOT" menu. "A" deletes the slot under the cursor on every pass while
// it is held. True when "B" chose a slot (in menu_choice), false on "X".
bool choose_slot() {
  menu_screen menu;
  menu.entries = SLOT_COUNT;
  menu.draw = draw_slot_menu;
  menu.x_button = menu_x::leaves;
  menu.screen = game_screen::slots;
  menu.own_controls = [] {
    if (button_held(BUTTON_A)) delete_slot(menu_choice);
  };
  return run_menu(menu);
}

void show_saved_message(bool saved);  // below, with the end of a mission

// Opens the chosen slot, or starts a new game there; a new game that could
// not be saved is told as after a level.
void open_chosen_slot() {
  slot = static_cast<int16_t>(menu_choice);
  if (open_campaign_slot() != 0) show_saved_message(false);
  if (level <= 0) level = FIRST_LEVEL;
}

// Readies the current level. False when the campaign ends here: after the
// final credits, or at a level that does not exist.
bool setup_level() {
  mission_state.ship_energy = START_SHIP_ENERGY;
  ship_x = START_SHIP_X;
  ship_y = START_SHIP_Y;
  if (level >= FIRST_LEVEL && level < LEVEL_BOSS) {
    clear_spawn_tables();
    LEVEL_SCHEDULES[level - FIRST_LEVEL]();
    return true;
  }
  if (level == LEVEL_BOSS) {
    show_credits(CREDITS_WITH_JOKE);
    clear_spawn_tables();
    setup_boss();
    return true;
  }
  if (level == LEVEL_ENDING) show_credits(CREDITS_FINAL);
  return false;
}

// The engine hum runs once: a copy left from the level before is stopped.
void start_engine() {
  sys_stop_sample(engine_sound());
  play_sound(DAT_ENGINE_SOUND, SOUND_FULL_VOLUME, SOUND_LOOP);
}

bool level_won() {
  const mission_record &m = mission_state;
  return m.enemy_count == 0 && m.boss_active == 0 && m.level_clock > LEVEL_WON_CLOCK;
}

// A shoulder button still held from the screen before (the credits sped up
// with "L", the save's message answered with "R" or "L") is no command for
// the level: it waits until both are let go, so that only a press made
// during the level quits it.
void wait_shoulders_released() {
  do {
    sys_poll_joystick();
    sys_rest(SHOULDER_POLL_MS);
  } while (button_held(BUTTON_R) || button_held(BUTTON_L));
}

// Level passes until the level is won, quit with "R" or "L", or lost.
level_end play_level() {
  sys_enter_screen(game_screen::level);
  wait_shoulders_released();
  for (;;) {
    if (button_held(BUTTON_R) || button_held(BUTTON_L)) return level_end::quit;
    if (level_won()) return level_end::won;
    if (!run_level_pass()) return level_end::lost;
  }
}

// After the shop: whether the game was saved, and the duel weapon this
// level has unlocked.
void show_saved_message(bool saved) {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  FONT *small_font = dat_font(DAT_SMALL_FONT);
  clear_bitmap(back_buffer);
  textout_centre(back_buffer, menu_font, saved ? SAVED_TEXT : NOT_SAVED_TEXT, MESSAGE_CENTRE_X,
                 MESSAGE_Y, SAVED_COLOUR);
  if (level == SHIELD_LEVEL)
    textout_centre(back_buffer, small_font, SHIELD_TEXT, MESSAGE_CENTRE_X, UNLOCK_Y,
                   MESSAGE_COLOUR);
  if (level == LEVEL_BOSS)
    textout_centre(back_buffer, small_font, LASER_TEXT, MESSAGE_CENTRE_X, UNLOCK_Y, MESSAGE_COLOUR);
  present_frame();
  wait_any_button();
}

// A won level: the message, the weapon it unlocks, the shop with the save,
// and on to the next level. The engine hum goes on meanwhile.
void complete_mission() {
  textout_centre(back_buffer, dat_font(DAT_MENU_FONT), MISSION_TEXT, MESSAGE_CENTRE_X, MESSAGE_Y,
                 MESSAGE_COLOUR);
  present_frame();
  sys_rest(SUCCESS_MS);
  if (level == SHIELD_LEVEL) shield_unlocked = 1;
  if (level == LEVEL_BOSS) laser_unlocked = 1;
  const bool saved = run_shop() == 0;
  show_saved_message(saved);
  mission_state.level_clock = START_LEVEL_CLOCK;
  level++;
}

// The levels one after the other, from the slot's level on.
void play_levels() {
  while (setup_level()) {
    start_engine();
    if (play_level() != level_end::won) return;
    complete_mission();
  }
}

}  // namespace

void run_campaign() {
  start_campaign();
  if (choose_slot()) {
    open_chosen_slot();
    play_levels();
  }
  leave_campaign();
}

void show_game_over() {
  sys_stop_sample(engine_sound());
  textout(back_buffer, dat_font(DAT_MENU_FONT), GAME_OVER_TEXT, GAME_OVER_X, GAME_OVER_Y,
          MESSAGE_COLOUR);
  present_frame();
  sys_rest(GAME_OVER_MS);
  wait_any_button();
}
