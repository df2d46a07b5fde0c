# The client's faces against the machine's own font configuration, which the
# other tests never see (tests/common/fonts.conf.in pins theirs).
if(TARGET test_lobby)
  add_test(NAME lobby.systemfonts COMMAND test_lobby --gtest_filter=SystemFonts.*)
  set_tests_properties(lobby.systemfonts PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BAX_SYSTEM_FONTS=1")
endif()
