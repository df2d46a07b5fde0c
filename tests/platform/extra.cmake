# The keychain tests against a real secret service, under a private session bus.
add_test(NAME keychain.session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/platform/keychain_session.sh $<TARGET_FILE:test_platform>)
set_tests_properties(keychain.session PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
