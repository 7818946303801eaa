# Labels the tests that run real threads (the window's presenter, a timer
# thread) "threads" once gtest has listed them.
set_tests_properties(Window.ShowsTheMainMenuTakesKeysAndClosesCleanly
                     Window.DuelChargesLasersOnTheTimerThread
                     DuelTimer.TickOnItsOwnThreadDuringPlay
                     PROPERTIES LABELS threads RUN_SERIAL ON)
