# Printing through the default printer of a real CUPS scheduler that the script
# starts in a temporary folder of its own.
add_test(NAME print.cups
         COMMAND ${CMAKE_SOURCE_DIR}/tests/gamewindow/cups_session.sh $<TARGET_FILE:test_gamewindow>)
set_tests_properties(print.cups PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
