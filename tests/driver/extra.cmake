# vbdriver, the real client driven by line commands, and the end-to-end tests
# that run one driver per client against the lobby test server.
file(GLOB _vbdriver_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/vbdriver/*.cpp ${CMAKE_CURRENT_LIST_DIR}/vbdriver/*.h)
add_executable(vbdriver ${_vbdriver_src})
target_link_libraries(vbdriver PRIVATE veybaxstart)
set_target_properties(vbdriver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BAX_BIN_DIR})

file(GLOB _driver_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(test_driver ${_driver_tests})
target_link_libraries(test_driver PRIVATE testservers baxpaths testmain GTest::gtest Qt6::Network)
add_dependencies(test_driver vbdriver datafiles)
gtest_discover_tests(test_driver
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 60)
