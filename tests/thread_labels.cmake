# Labels the tests that run real threads (the window's presenter, a timer
# thread) "threads" once gtest has listed them.
set_tests_properties(Window.MenusIntoATechnoDuelLikeThePlayerSeesThem
                     Window.SignalsEndTheGameCleanly
                     Window.OnASmallDesktopWithAWindowManager
                     DuelTimer.TickOnItsOwnThreadDuringPlay
                     DemoWindow.ASessionReplaysFrameForFrameHeadlessAndInTheWindow
                     DemoWindow.SessionsEndedBySignalsLeaveTheirDemos
                     WindowKeys.EachKeyAloneAndTheDuelsPairsYieldExactlyTheirControls
                     PROPERTIES LABELS threads)
