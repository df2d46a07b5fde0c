# Where the tree and its built data files are. Only tests, benchmarks and fuzz targets
# need them; keeping them off the libraries lets two checkouts share compiler-cache hits.
add_library(baxpaths INTERFACE)
target_compile_definitions(baxpaths INTERFACE BAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  BAX_BIN_DIR="${BAX_BIN_DIR}" BAX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")

# Core-only targets (the engine, platform's core, the waiting room's wire and model,
# the test servers, their tests) stand on QtCore alone: no QtGui, no QtWidgets.
# Their sources see cmake/coreonly/ before Qt's include folders: its QtGui and
# QtWidgets global headers, which every header of those modules includes, stop the
# compile, so <QtWidgets/QMessageBox> fails as <QMessageBox> does. And once every
# target is known, none of them may link QtGui, directly or through another
# library (bax_check_core_only).
set(BAX_CORE_ONLY_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/coreonly)
function(bax_core_only target)
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} BEFORE PRIVATE ${BAX_CORE_ONLY_INCLUDE})
  endif()
  set_property(GLOBAL APPEND PROPERTY BAX_CORE_ONLY_TARGETS ${target})
endfunction()

# Every target `target` links, directly or through others (raw link items as given).
function(bax_link_closure target out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    set(_deps)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_l ${_t} LINK_LIBRARIES)
      if(_l)
        list(APPEND _deps ${_l})
      endif()
    endif()
    get_target_property(_i ${_t} INTERFACE_LINK_LIBRARIES)
    if(_i)
      list(APPEND _deps ${_i})
    endif()
    foreach(d ${_deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
      # Markers of links made in another folder, and conditions of Qt's own targets.
      if(d MATCHES "^::@" OR d MATCHES "^\\$<")
        continue()
      endif()
      list(APPEND _todo ${d})
    endforeach()
  endwhile()
  list(REMOVE_ITEM _seen ${target})
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(bax_check_core_only)
  get_property(_targets GLOBAL PROPERTY BAX_CORE_ONLY_TARGETS)
  set(_bad)
  foreach(t ${_targets})
    bax_link_closure(${t} _all)
    foreach(d ${_all})
      if(d MATCHES "^(Qt6?::(Gui|Widgets)|platformui)$" OR (NOT TARGET ${d} AND d MATCHES "Qt6(Gui|Widgets)"))
        list(APPEND _bad "${t} links ${d}")
      endif()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _msg)
    message(FATAL_ERROR "A core-only target links QtGui or QtWidgets:\n  ${_msg}")
  endif()
  # For the test that compiles probes with these targets' flags.
  list(JOIN _targets "\n" _list)
  file(WRITE ${CMAKE_BINARY_DIR}/core-only-targets.txt "${_list}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bax_check_core_only)

# One static library per folder, made of every source in it, linking the libraries
# that follow its name. A folder with no sources yet is an interface library, so
# dependants link either way.
# SUBFOLDERS: the sources of its subfolders too (a folder grouped by topic); without,
# subfolders are parts of their own (platform's modules).
# CORE_ONLY: no QtGui or QtWidgets (see bax_core_only).
# FOLDER f: the sources of folder f (default: the library's name), PARTS a b ...: only
# the files named a.cpp, a.h, b.cpp ..., EXCEPT a b ...: all but those (one folder
# split into two libraries).
function(bax_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "SUBFOLDERS;CORE_ONLY" "FOLDER" "PARTS;EXCEPT")
  set(_folder ${name})
  if(_arg_FOLDER)
    set(_folder ${_arg_FOLDER})
  endif()
  set(_dirs ${CMAKE_SOURCE_DIR}/${_folder})
  if(_arg_SUBFOLDERS)
    file(GLOB _sub LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_folder}/*)
    foreach(d ${_sub})
      if(IS_DIRECTORY ${d})
        list(APPEND _dirs ${d})
      endif()
    endforeach()
  endif()
  set(_files)
  foreach(d ${_dirs})
    # Headers are listed too, so that moc sees a class as soon as it arrives.
    file(GLOB _f CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND _files ${_f})
  endforeach()
  foreach(p ${_arg_PARTS} ${_arg_EXCEPT})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${_folder}/${p}.h AND NOT EXISTS ${CMAKE_SOURCE_DIR}/${_folder}/${p}.cpp)
      message(FATAL_ERROR "bax_library(${name}): no ${_folder}/${p}.h or .cpp")
    endif()
  endforeach()
  set(_src)
  set(_hdr)
  foreach(f ${_files})
    get_filename_component(_part ${f} NAME_WE)
    if((_arg_PARTS AND NOT _part IN_LIST _arg_PARTS) OR _part IN_LIST _arg_EXCEPT)
      continue()
    endif()
    if(f MATCHES "\\.cpp$")
      list(APPEND _src ${f})
    else()
      list(APPEND _hdr ${f})
    endif()
  endforeach()
  set(_libs ${_arg_UNPARSED_ARGUMENTS})
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${_libs})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${_libs})
  endif()
  if(_arg_CORE_ONLY)
    bax_core_only(${name})
  endif()
endfunction()

# One GoogleTest executable per folder under tests/<folder>/.
# Engine tests need no Qt; a CORE_ONLY folder's tests run under a QCoreApplication and
# are core-only themselves; every other folder's under an offscreen QApplication.
function(bax_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "CORE_ONLY" "" "")
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${folder} ${_src})
  target_link_libraries(test_${folder} PRIVATE ${_arg_UNPARSED_ARGUMENTS} baxpaths GTest::gtest GTest::gmock)
  if(folder STREQUAL "engine")
    target_link_libraries(test_${folder} PRIVATE GTest::gtest_main)
  elseif(_arg_CORE_ONLY)
    target_link_libraries(test_${folder} PRIVATE testmaincore)
  else()
    target_link_libraries(test_${folder} PRIVATE testmain)
  endif()
  if(_arg_CORE_ONLY)
    bax_core_only(test_${folder})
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
    elseif(_dir STREQUAL "platform")
      # The platform folder is two libraries: its core and its widget parts.
      string(REGEX REPLACE "^#include \"platform/([a-z_]+)\\.h\".*" "\\1" _part "${line}")
      if(_part IN_LIST BAX_PLATFORM_CORE)
        list(APPEND _libs platform)
      else()
        list(APPEND _libs platformui)
      endif()
    elseif(TARGET ${_dir})
      list(APPEND _libs ${_dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _libs)
  target_link_libraries(${target} PRIVATE ${_libs})
endfunction()
