// The network duel: one game played in lockstep on two PCs, with watchers.
//
// The host's game is the session: it records its demo as always, and sends
// the demo's records as they are made to the other sides, who replay them
// as they come (a live replay, demo.h). Its pad and keys drive everything,
// except player 2's duel controls, which come from the opponent: at each
// poll of the pad the opponent tells the host the controls it holds for a
// poll some way ahead (the input delay), and the host waits at each poll
// until it knows the opponent's controls for it. The opponent's replay then
// meets its own controls in the host's records. Watchers replay the same
// stream a moment behind and send nothing back.
//
// The input delay adapts to the round trip: the opponent declares its
// controls for as many polls ahead as the round trip and a margin take at
// the current pace of polls, so the host rarely waits. A wait that lasts
// shows a marker over the frozen picture. Each side checks the other: the
// host's checkpoints are in its stream, and the opponent sends its own back;
// a mismatch, a side that leaves, stalls or sends a packet that is not ours
// ends the match on the other side with a message, and that game plays on
// by itself (a duel being fought is abandoned, back to the menus).
//
// Threads: the game thread alone, at its polls and rests.
#pragma once

#include <string>

// Sets up the side the options ask for, before start-up: a host listens
// (nothing listens otherwise); an opponent or a watcher connects, is
// welcomed and starts its live replay. A failure ends the run with one line.
// Returns false when no network side was asked for.
bool net_start();
// A network side is set up (the match may be over).
bool net_side_active();
// Answers the other sides between the steps of start-up, which take long
// enough (the display, the data) for them to think this side gone.
void net_keep_alive();
// The host, at each poll: the controls the game gets, its own merged with
// the opponent's for this poll (waiting for them); the opponent, at each
// poll: sends its own controls on. Others: held as it is.
unsigned net_poll(unsigned held);
// A step (a poll or a rest) is over: the host sends what is due, every side
// takes what arrived.
void net_step_done();
// A live replay is more than a moment behind the host: its rests need not
// sleep until it has caught up.
bool net_behind();
// The run ends: the other sides are told.
void net_finish();

// ---- The player's view ---------------------------------------------------------------------
// Player 2's duel controls, and those of player 1 that an opponent's own
// keys and gamepad yield and that stand for player 2's over the network.
unsigned net_opponent_controls(unsigned held);
// The host's controls with the opponent's for player 2 (abandoning the duel
// is either side's).
unsigned net_merge_controls(unsigned host, unsigned opponent, bool in_duel);
