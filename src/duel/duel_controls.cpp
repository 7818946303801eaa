// The duel's controls. Both players share one pad and keyboard: player 1
// moves with the stick, fires with "L" and uses right Shift and Delete;
// player 2 moves with the face buttons Y, X, A, B, fires with "R" and uses
// the digit keys 2 and 1.
#include "duel.h"
#include "platform.h"
#include "shell.h"

namespace {

using control_test = bool (*)();

// A duel key as the pad layer saw it at the frame's poll: one snapshot, the
// same in the window, headless and in a replay.
bool key_held(unsigned control) { return (sys_polled_controls() & control) != 0; }

// Per player, the test of each action in duel_action order.
constexpr control_test DUEL_CONTROLS[DUEL_PLAYERS][DUEL_ACTIONS] = {
    // player 1: stick, "L", right Shift (laser), Delete (shield)
    {stick_up, stick_down, stick_left, stick_right, [] { return button_held(BUTTON_L); },
     [] { return key_held(CTL_RSHIFT); }, [] { return key_held(CTL_DEL); }},
    // player 2: Y up, X down, A left, B right, "R", key 2 (laser), key 1 (shield)
    {[] { return button_held(BUTTON_Y); }, [] { return button_held(BUTTON_X); },
     [] { return button_held(BUTTON_A); }, [] { return button_held(BUTTON_B); },
     [] { return button_held(BUTTON_R); }, [] { return key_held(CTL_2); },
     [] { return key_held(CTL_1); }},
};

}  // namespace

bool duel_control_held(int p, duel_action action) { return DUEL_CONTROLS[p][action](); }
