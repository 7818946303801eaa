// Gamepads on SDL's virtual joysticks, so that no device is needed: the
// standard buttons on each kind of screen, a duel where both players are
// gamepads, gamepads plugged in and out, and a controller whose buttons are
// numbered differently, followed through a mapping added the way SDL's
// controller database adds one.
#include "gamepads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel.h"
#include "duel_support.h"
#include "key_maps.h"
#include "platform.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

constexpr int STICK_FULL = 32767;
constexpr Uint16 TEST_VENDOR = 0x5a5a;  // the odd controller's USB ids
constexpr Uint16 TEST_PRODUCT = 0x0101;
constexpr int ODD_BUTTONS = 4;  // the odd controller: four buttons, no axes

// A virtual gamepad with SDL's standard layout: button i is standard button
// i, axis i standard axis i.
int attach_standard() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.axis_mask = (1u << desc.naxes) - 1;
  desc.name = "Zelox test gamepad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

// A plain joystick that SDL knows no mapping for.
int attach_odd() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.nbuttons = ODD_BUTTONS;
  desc.vendor_id = TEST_VENDOR;
  desc.product_id = TEST_PRODUCT;
  desc.name = "Zelox odd pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

class Gamepads : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    ASSERT_TRUE(gamepads_open());
  }
  void TearDown() override {
    for (SDL_Joystick *j : opened_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    gamepads_close();
  }

  // Plugs in a gamepad (attach() gives its device index) and lets the game
  // see it; the handle through which the test moves its buttons.
  SDL_Joystick *plug(int (*attach)()) {
    const int index = attach();
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *j = SDL_JoystickOpen(index);
    opened_.push_back(j);
    update();
    return j;
  }
  void unplug(SDL_Joystick *j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); i++)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  gamepad_news update(game_screen on = game_screen::menu, unsigned long now_ms = 0) {
    return gamepads_update(on, now_ms);
  }
  // The controls with exactly this button of j held on a screen.
  unsigned with_button(SDL_Joystick *j, int button, game_screen on) {
    SDL_JoystickSetVirtualButton(j, button, SDL_PRESSED);
    update(on);
    const unsigned controls = gamepads_controls(on, 0);
    SDL_JoystickSetVirtualButton(j, button, SDL_RELEASED);
    update(on);
    return controls;
  }

  std::vector<SDL_Joystick *> opened_;
};

}  // namespace

TEST_F(Gamepads, StandardButtonsStandForTheirControlsOnEachScreen) {
  SDL_Joystick *one = plug(attach_standard);
  SDL_Joystick *two = plug(attach_standard);
  ASSERT_EQ(gamepads_in_use(), 2);
  const struct {
    int gamepad;
    game_screen on;
    int button;
    unsigned controls;
  } cases[] = {
      {1, game_screen::menu, SDL_CONTROLLER_BUTTON_A, CTL_B},
      {2, game_screen::menu, SDL_CONTROLLER_BUTTON_B, CTL_X},  // either drives the pad
      {1, game_screen::menu, SDL_CONTROLLER_BUTTON_DPAD_DOWN, CTL_DOWN},
      {1, game_screen::menu, SDL_CONTROLLER_BUTTON_START, 0},
      {1, game_screen::slots, SDL_CONTROLLER_BUTTON_X, CTL_A},
      {1, game_screen::level, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CTL_R},
      {2, game_screen::prompt, SDL_CONTROLLER_BUTTON_Y, CTL_Y | CTL_B},
      {1, game_screen::credits, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CTL_L},
      {1, game_screen::duel, SDL_CONTROLLER_BUTTON_A, CTL_L},
      {1, game_screen::duel, SDL_CONTROLLER_BUTTON_X, CTL_DEL},
      {1, game_screen::duel, SDL_CONTROLLER_BUTTON_B, CTL_RSHIFT},
      {1, game_screen::duel, SDL_CONTROLLER_BUTTON_DPAD_LEFT, CTL_LEFT},
      {2, game_screen::duel, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CTL_R},
      {2, game_screen::duel, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CTL_1},
      {2, game_screen::duel, SDL_CONTROLLER_BUTTON_Y, CTL_2},
      {2, game_screen::duel, SDL_CONTROLLER_BUTTON_DPAD_UP, CTL_Y},
      {2, game_screen::duel, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, CTL_B},
  };
  for (const auto &c : cases)
    EXPECT_EQ(with_button(c.gamepad == 1 ? one : two, c.button, c.on), c.controls)
        << "gamepad " << c.gamepad << ", screen " << static_cast<int>(c.on) << ", button "
        << c.button;
}

TEST_F(Gamepads, BothDuelPlayersPlayOnGamepads) {
  SDL_Joystick *one = plug(attach_standard);
  SDL_Joystick *two = plug(attach_standard);
  start_duel_test();
  steer([] {
    gamepads_update(game_screen::duel, 0);
    return gamepads_controls(game_screen::duel, 0);
  });
  // Player 1 pushes the stick right; player 2 fires.
  SDL_JoystickSetVirtualAxis(one, SDL_CONTROLLER_AXIS_LEFTX, STICK_FULL);
  SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  const int x1 = duel.player[0].x, x2 = duel.player[1].x;
  ASSERT_TRUE(duel_frame());
  EXPECT_GT(duel.player[0].x, x1);
  EXPECT_EQ(duel.player[1].x, x2);
  EXPECT_NE(duel.player[1].bolt_direction, DIR_NONE);
  EXPECT_EQ(duel.player[0].bolt_direction, DIR_NONE);
  // Back held half a second abandons the match; a short press does not.
  SDL_JoystickSetVirtualAxis(one, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
  steer([] { return 0u; });
  gamepads_update(game_screen::duel, 1000);
  EXPECT_EQ(gamepads_controls(game_screen::duel, 1000 + ABANDON_HOLD_MS - 1), 0u);
  EXPECT_EQ(gamepads_controls(game_screen::duel, 1000 + ABANDON_HOLD_MS),
            static_cast<unsigned>(CTL_B | CTL_X | CTL_Y | CTL_A));
}

TEST_F(Gamepads, PluggedInAndOutWhileTheGameRuns) {
  SDL_Joystick *one = plug(attach_standard);
  SDL_Joystick *two = plug(attach_standard);
  SDL_Joystick *three = plug(attach_standard);
  EXPECT_EQ(gamepads_in_use(), 2) << "a third is not taken";
  EXPECT_EQ(with_button(three, SDL_CONTROLLER_BUTTON_A, game_screen::menu), 0u);
  unplug(one);
  const gamepad_news news = update();
  EXPECT_TRUE(news.unplugged) << "the pause";
  EXPECT_EQ(gamepads_in_use(), 1);
  // Player 2 stays player 2; the next gamepad plugged in becomes player 1.
  EXPECT_EQ(with_button(two, SDL_CONTROLLER_BUTTON_A, game_screen::duel), CTL_R);
  SDL_Joystick *four = plug(attach_standard);
  EXPECT_EQ(gamepads_in_use(), 2);
  EXPECT_EQ(with_button(four, SDL_CONTROLLER_BUTTON_A, game_screen::duel), CTL_L);
  unplug(three);
  EXPECT_FALSE(update().unplugged) << "one not in use goes quietly";
}

TEST_F(Gamepads, StartPausesAndBackAsksForTheControls) {
  SDL_Joystick *one = plug(attach_standard);
  const struct {
    game_screen on;
    int button;
    unsigned long held_ms;
    bool start, help;
  } cases[] = {
      {game_screen::menu, SDL_CONTROLLER_BUTTON_START, 10, true, false},
      {game_screen::level, SDL_CONTROLLER_BUTTON_BACK, 10, false, true},
      {game_screen::duel, SDL_CONTROLLER_BUTTON_BACK, 10, false, true},
      {game_screen::duel, SDL_CONTROLLER_BUTTON_BACK, ABANDON_HOLD_MS, false, false},
      {game_screen::menu, SDL_CONTROLLER_BUTTON_A, 10, false, false},
  };
  for (const auto &c : cases) {
    SDL_JoystickSetVirtualButton(one, c.button, SDL_PRESSED);
    gamepad_news down = gamepads_update(c.on, 0);
    SDL_JoystickSetVirtualButton(one, c.button, SDL_RELEASED);
    gamepad_news up = gamepads_update(c.on, c.held_ms);
    EXPECT_EQ(down.start_pressed || up.start_pressed, c.start) << c.button;
    EXPECT_EQ(down.help_pressed || up.help_pressed, c.help) << c.button << " " << c.held_ms;
  }
}

TEST_F(Gamepads, AMappingThatNumbersButtonsDifferentlyIsFollowed) {
  // The controller's GUID, as SDL's database would list it.
  const int index = attach_odd();
  ASSERT_GE(index, 0) << SDL_GetError();
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  EXPECT_FALSE(SDL_IsGameController(index));
  SDL_JoystickDetachVirtual(index);
  update();
  // Its south button is its button 3, its east button 2, west 1, north 0.
  const std::string mapping =
      std::string(guid) + ",Zelox odd pad,a:b3,b:b2,x:b1,y:b0,platform:Linux,";
  ASSERT_EQ(SDL_GameControllerAddMapping(mapping.c_str()), 1) << SDL_GetError();
  SDL_Joystick *odd = plug(attach_odd);
  ASSERT_EQ(gamepads_in_use(), 1);
  EXPECT_EQ(with_button(odd, 3, game_screen::menu), CTL_B);
  EXPECT_EQ(with_button(odd, 2, game_screen::menu), CTL_X);
  EXPECT_EQ(with_button(odd, 0, game_screen::menu), CTL_Y);
}
