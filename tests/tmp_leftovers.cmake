# What the suite could leave in /tmp: its scratch directories and the runtime
# directories of the sound system's client (libpulse makes /tmp/pulse-*
# when a game has no runtime directory of its own). Run as a ctest fixture:
# -DSTEP=before lists them into LIST before the first test, -DSTEP=after
# fails, naming them, when the suite left any new one.
cmake_minimum_required(VERSION 3.13)
file(GLOB found LIST_DIRECTORIES true /tmp/zelox-test-* /tmp/pulse-*)
if(STEP STREQUAL "before")
  file(WRITE "${LIST}" "${found}")
  return()
endif()
file(READ "${LIST}" before)
set(left "")
foreach(entry IN LISTS found)
  if(NOT entry IN_LIST before)
    list(APPEND left "${entry}")
  endif()
endforeach()
if(left)
  message(FATAL_ERROR "the suite left these in /tmp: ${left}")
endif()
