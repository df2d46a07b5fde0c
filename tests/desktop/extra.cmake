# Tests against a real window manager: openbox on a virtual X server. The
# program runs only under the script, which starts both (and skips where
# either is missing); offscreen runs have no frames, stacking or desktop scale.
file(GLOB _desktop_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(test_desktop ${_desktop_src})
target_link_libraries(test_desktop PRIVATE lobby gamechannel setup baxpaths testmain GTest::gtest)
add_test(NAME desktop.openbox
         COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/openbox_session.sh $<TARGET_FILE:test_desktop>)
set_tests_properties(desktop.openbox PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The client (logged in, and with a record) and the installer to their first
# frame and a clean exit under a Wayland compositor (weston inside a virtual X
# server) and under openbox on X; the programs are the start-up benchmark's.
target_compile_definitions(test_desktop PRIVATE STARTUP_LOBBY="$<TARGET_FILE:startup_lobby>"
  STARTUP_RECORD="$<TARGET_FILE:startup_record>" STARTUP_SETUP="$<TARGET_FILE:startup_setup>"
  GAME_SERVER="$<TARGET_FILE:gameserver>" AD_SERVER="$<TARGET_FILE:adserver>")
add_dependencies(test_desktop startup_lobby startup_record startup_setup gameserver adserver baxpackage)
add_test(NAME desktop.firstframe
         COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/firstframe_session.sh $<TARGET_FILE:test_desktop>)
set_tests_properties(desktop.firstframe PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# The prompt tests again under mutter, which hands the keyboard on otherwise
# when a window closes (openbox runs them with the RealDesktop tests above).
add_test(NAME desktop.mutter
         COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/prompts_session.sh $<TARGET_FILE:test_desktop>)
set_tests_properties(desktop.mutter PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)

# The Wayland prompt tests under weston (inside a virtual X server): what comes
# unasked is shown inside its window, so that weston gives it no keyboard.
add_test(NAME desktop.weston
         COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/weston_session.sh $<TARGET_FILE:test_desktop>)
set_tests_properties(desktop.weston PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
