# Where the tree and its built data files are. Only tests, benchmarks and fuzz targets
# need them; keeping them off the libraries lets two checkouts share compiler-cache hits.
add_library(baxpaths INTERFACE)
target_compile_definitions(baxpaths INTERFACE BAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  BAX_BIN_DIR="${BAX_BIN_DIR}" BAX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")

# One static library per folder, made of every source in it. A folder with no
# sources yet is an interface library, so dependants link either way.
function(bax_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  # Headers are listed too, so that moc sees a class as soon as it arrives.
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.h)
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per folder under tests/<folder>/.
# Engine tests need no Qt; every other folder's tests run under an offscreen QApplication.
function(bax_tests folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${folder} ${_src})
  target_link_libraries(test_${folder} PRIVATE ${ARGN} baxpaths GTest::gtest GTest::gmock)
  if(folder STREQUAL "engine")
    target_link_libraries(test_${folder} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(test_${folder} PRIVATE testmain)
  endif()
  # The tests against the desktop's real secret service run only under
  # keychain_session.sh; in a plain run they could only be skipped.
  gtest_discover_tests(test_${folder}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TEST_FILTER "-KeychainIntegration.*"
    DISCOVERY_TIMEOUT 60)
endfunction()
