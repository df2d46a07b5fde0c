# Tests against a real window manager: openbox on a virtual X server. The
# program runs only under the script, which starts both (and skips where
# either is missing); offscreen runs have no frames, stacking or desktop scale.
file(GLOB _desktop_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(test_desktop ${_desktop_src})
target_link_libraries(test_desktop PRIVATE lobby gamechannel setup baxpaths testmain GTest::gtest)
add_test(NAME desktop.openbox
         COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/openbox_session.sh $<TARGET_FILE:test_desktop>)
set_tests_properties(desktop.openbox PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
