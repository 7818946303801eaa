// Demos: a session recorded while it is played, and played back frame for
// frame, in the window or headless. The game's frames depend only on what it
// consumes at the platform seam, so that is what a demo holds (see
// demo_file.h): the controls held at each poll of the pad, the timer
// callbacks that ran during each rest, what the save slots' files told the
// game, and in the header the seed, the pace, the game's version and the
// data files' CRCs. Every second of play a checkpoint (a CRC of the game's
// state) goes in too, and the file is flushed: a replay that finds another
// state stops and names the frame, and a killed session leaves its demo up
// to its last second.
//
// platform.cpp calls these at its steps: demo_begin_step at the start of
// every poll and rest, demo_poll with the held controls, demo_rest_done after
// a rest's sleep, and demo_finish when the run ends.
//
// Threads: everything runs on the game thread, demo_timer_fired too (the
// platforms fire the timer callbacks in the game thread's rests); the fired
// list and the table of known callbacks keep their lock for a caller on
// another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo_file.h"
#include "game_timers.h"
#include "platform.h"

// The demo a window session always records, in the player's directory, and
// the one of the session before it.
constexpr const char *LAST_DEMO_FILE = "last.zdemo";
constexpr const char *LAST_DEMO_BEFORE_FILE = "last-1.zdemo";
// Exit status of a replay that found the game in another state than the demo.
constexpr int DEMO_DIVERGED_STATUS = 4;
// Exit status when a demo is refused (not a demo, another version, ...).
constexpr int DEMO_REFUSED_STATUS = 1;

// What the run's options ask for: with --replay, reads and checks the demo
// (a demo that cannot be replayed ends the run here with one line and status
// 1) and takes the seed and the pace from it; else prepares the recording to
// --record's file and, in the window, to last.zdemo. The records from the
// first step on are kept until demo_make_files.
void demo_start();
// Start-up is through (the display is up, the data loaded): the demo files
// are made now, last.zdemo moving to last-1.zdemo first. A run that ends
// before this leaves every demo file as it was.
void demo_make_files();
bool demo_replaying();
bool demo_recording();

// Tests and benchmarks: records from now on into each of paths (made anew).
// False, with error, when one cannot be made.
bool demo_record_to(const std::vector<std::string> &paths, std::string &error);

// ---- The steps ---------------------------------------------------------------------------
enum class demo_step { poll, rest };
// A poll or a rest begins. A replay ends the run here when the demo has
// ended before this step.
void demo_begin_step(demo_step kind);
// The controls the poll gives the game: held, recorded when it changed; in
// a replay the demo's, whatever held is.
unsigned demo_poll(unsigned held);
// The rest's sleep is over: the timer callbacks that ran are recorded (a
// replay runs the demo's here), and every second a checkpoint is written
// (a replay compares it).
void demo_rest_done();

// ---- A live stream: the two sides of a network match ----------------------------------
// The host records as always and keeps every record's bytes for the other
// sides; they replay the host's stream as it comes, recording it as they go
// (their own demo files then hold the same session as the host's).
//
// The host: keep the stream, from the first record on (before demo_start).
void demo_keep_stream();
// The recording's header, and every record's bytes since the start.
const demo_header &demo_recorded_header();
const std::string &demo_stream();
// Steps whose records are all made: every step before this one.
uint64_t demo_steps_done();
// Told of every checkpoint as it is recorded (or, replaying, as it matched).
void demo_on_checkpoint(std::function<void(uint64_t frames, uint32_t crc)> hook);

// The other side: what the live replay needs from the network.
struct demo_live_source {
  // Waits until the stream holds every record of the steps before through;
  // false when the stream broke off (the host is gone).
  std::function<bool(uint64_t through)> wait_through;
  // The game went another way than the stream (frames presented, why).
  std::function<void(uint64_t frames, const std::string &why)> diverged;
  // The live replay is over: the game plays on by itself from here.
  std::function<void()> ended;
};
// Starts the run as a live replay of the stream that header begins: the
// seed and the pace are the header's. Instead of demo_start.
void demo_start_live(const demo_header &header, demo_live_source source);
// A record of the stream arrived (in order).
void demo_live_feed(const demo_record &record);

// ---- Timers ------------------------------------------------------------------------------
// The game installed or removed a timer callback (sys_install_int).
void demo_timer_installed(timer_callback callback, unsigned period_ms);
void demo_timer_removed(timer_callback callback);
// A timer callback ran during the current rest; any thread.
void demo_timer_fired(timer_callback callback);

// ---- Files -------------------------------------------------------------------------------
// sys_file_outcome: runs act and records bytes, or in a replay fills them
// from the demo.
void demo_file_outcome(file_outcome kind, unsigned char *bytes, size_t size,
                       const std::function<void()> &act);

// CRC-32 of zelox.dat and of tbild.pcx as they are on disk (0 for a file
// that cannot be read), as a demo's header records them.
uint32_t data_file_crc();
uint32_t title_file_crc();

// ---- Reading ----------------------------------------------------------------------------
// Reads the demo at path for a replay by this game into bytes and opens
// reader on them: a regular file (a named pipe is never waited on) that the
// reader accepts, recorded by this version with these data files. False,
// with one line in error saying why, otherwise.
bool read_demo_file(const std::string &path, std::vector<uint8_t> &bytes, demo_reader &reader,
                    std::string &error);

// ---- The end -----------------------------------------------------------------------------
// The session ends: a recording gets its end record and is closed. Safe to
// call more than once.
void demo_finish();

// ---- Checkpoints -------------------------------------------------------------------------
// A CRC of everything the game's next frames depend on: the frame count, the
// campaign's and the duel's state, the profiles, the menus' cursor, the
// palette cycling, the screen palette and the pixels of the screen, the play
// area and the campaign's scrolling background.
uint32_t game_state_crc();
