// The single-player campaign: flow, level pass, enemies, ship, display,
// boss, credits and the level schedules.
#pragma once

// Plays the campaign from the slot menu to its end. Always returns 0.
int run_campaign();
