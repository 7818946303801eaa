# What the suite could leave in /tmp: its scratch directories, which the
# cases note in SCRATCH (ZELOX_TEST_SCRATCH_LIST), and the runtime
# directories of the sound system's client (libpulse makes /tmp/pulse-*
# when a game has no runtime directory of its own). Run as a ctest fixture:
# -DSTEP=before empties SCRATCH and lists /tmp/pulse-* into LIST before the
# first case; -DSTEP=after fails, naming them, when a noted scratch
# directory is still there or a /tmp/pulse-* came that was not listed (one
# of another program running at the same time would show there too).
cmake_minimum_required(VERSION 3.13)
file(GLOB pulse LIST_DIRECTORIES true /tmp/pulse-*)
if(STEP STREQUAL "before")
  file(WRITE "${LIST}" "${pulse}")
  file(WRITE "${SCRATCH}" "")
  return()
endif()
file(READ "${LIST}" before)
set(left "")
foreach(entry IN LISTS pulse)
  if(NOT entry IN_LIST before)
    list(APPEND left "${entry}")
  endif()
endforeach()
if(EXISTS "${SCRATCH}")
  file(STRINGS "${SCRATCH}" scratch)
  foreach(dir IN LISTS scratch)
    if(EXISTS "${dir}")
      list(APPEND left "${dir}")
    endif()
  endforeach()
endif()
if(left)
  message(FATAL_ERROR "the suite left these in /tmp: ${left}")
endif()
