# Labels the real-window tests "threads" once gtest has listed them.
cmake_policy(PUSH)
cmake_policy(SET CMP0064 NEW)
foreach(name IN ITEMS Window.ShowsTheMainMenuTakesKeysAndClosesCleanly
                     DuelTimer.TickOnItsOwnThreadDuringPlay)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES LABELS threads RUN_SERIAL ON)
  endif()
endforeach()
cmake_policy(POP)
