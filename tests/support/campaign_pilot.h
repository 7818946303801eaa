// A pilot for the campaign's ship, for tests that play whole levels: it
// reads the game state and returns the controls a player would hold in this
// pass. It looks ahead at everything that can hit the ship (enemy shots,
// fallers, the boss's fragments), keeps out of their way, lines up under its
// target (the lowest enemy, or where the boss will be when the shot gets
// there) and fires once it is lined up.
#pragma once

// The controls (control_bit values) to hold for the level pass now running;
// call it from the pad's input hook while a level is played.
unsigned pilot_controls();
