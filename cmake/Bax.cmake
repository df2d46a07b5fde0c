# Where the tree and its built data files are. Only tests, benchmarks and fuzz targets
# need them; keeping them off the libraries lets two checkouts share compiler-cache hits.
add_library(baxpaths INTERFACE)
target_compile_definitions(baxpaths INTERFACE BAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  BAX_BIN_DIR="${BAX_BIN_DIR}" BAX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")

# One static library per folder, made of every source in it. A folder with no
# sources yet is an interface library, so dependants link either way.
# With SUBFOLDERS, the sources of its subfolders too (a folder grouped by topic);
# without, subfolders are parts of their own (platform's modules).
function(bax_library name)
  set(_dirs ${CMAKE_SOURCE_DIR}/${name})
  if(ARGV1 STREQUAL "SUBFOLDERS")
    list(POP_FRONT ARGN)
    file(GLOB _sub LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*)
    foreach(d ${_sub})
      if(IS_DIRECTORY ${d})
        list(APPEND _dirs ${d})
      endif()
    endforeach()
  endif()
  set(_src)
  set(_hdr)
  foreach(d ${_dirs})
    file(GLOB _s CONFIGURE_DEPENDS ${d}/*.cpp)
    # Headers are listed too, so that moc sees a class as soon as it arrives.
    file(GLOB _h CONFIGURE_DEPENDS ${d}/*.h)
    list(APPEND _src ${_s})
    list(APPEND _hdr ${_h})
  endforeach()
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
  elseif(folder STREQUAL "session")
    target_link_libraries(test_${folder} PRIVATE testcoremain)
  else()
    target_link_libraries(test_${folder} PRIVATE testmain)
  endif()
  # The tests against the desktop's real secret service and a real CUPS scheduler
  # run only under keychain_session.sh and cups_session.sh; in a plain run they
  # could only be skipped. The system-font checks run in a test of their own.
  gtest_discover_tests(test_${folder}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TEST_FILTER "-KeychainIntegration.*:CupsPrint.*:SystemFonts.*"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Links a single-source program (a fuzz target, a benchmark) to the libraries of the
# folders its source includes, and nothing above them.
function(bax_link_included target source)
  file(STRINGS ${source} _inc REGEX "^#include \"[a-z]+/")
  set(_libs)
  foreach(line ${_inc})
    string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" _dir "${line}")
    if(_dir STREQUAL "tests")
      string(REGEX REPLACE "^#include \"tests/([a-z]+)/.*" "\\1" _sub "${line}")
      # A test folder's fixture header stands on that folder's library.
      if(_sub STREQUAL "servers" AND TARGET testservers)
        list(APPEND _libs testservers)
      elseif(TARGET ${_sub})
        list(APPEND _libs ${_sub})
      endif()
    elseif(TARGET ${_dir})
      list(APPEND _libs ${_dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _libs)
  target_link_libraries(${target} PRIVATE ${_libs})
endfunction()
