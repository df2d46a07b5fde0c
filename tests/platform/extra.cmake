# The keychain tests against a real secret service, under a private session bus;
# registered only where the tools for it are installed.
find_program(BAX_DBUS_RUN_SESSION dbus-run-session)
find_program(BAX_GNOME_KEYRING gnome-keyring-daemon)
if(TARGET test_platform AND TARGET test_foundation AND BAX_DBUS_RUN_SESSION AND BAX_GNOME_KEYRING)
  add_test(NAME keychain.session
           COMMAND ${CMAKE_SOURCE_DIR}/tests/platform/keychain_session.sh
                   $<TARGET_FILE:test_platform> $<TARGET_FILE:test_foundation>)
  set_tests_properties(keychain.session PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
