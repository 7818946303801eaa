# Labels the real-window tests "threads" once gtest has listed them.
foreach(name IN ITEMS Window.ShowsTheMainMenuTakesKeysAndClosesCleanly)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES LABELS threads RUN_SERIAL ON)
  endif()
endforeach()
