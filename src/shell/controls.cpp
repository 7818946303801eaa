// The waits on the pad that every screen uses between its steps.
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {
constexpr unsigned POLL_REST_MS = 5;  // pause between two polls of a wait
}

void wait_buttons(int joystick, int wanted) {
  int held;
  do {
    held = 0;
    sys_poll_joystick();
    for (int i = 0; i < joy[joystick].num_buttons; i++)
      if (joy[joystick].button[i].b) held = 1;
    sys_rest(POLL_REST_MS);
  } while (held != wanted);
}

void wait_any_button() {
  sys_enter_screen(game_screen::prompt);
  wait_buttons(0, 0);
  wait_buttons(0, 1);
}

void wait_stick_centred() {
  do {
    sys_poll_joystick();
    sys_rest(POLL_REST_MS);
  } while (stick_left() || stick_right() || stick_up() || stick_down());
}
