# Shows that the build refuses QtGui and QtWidgets in its core-only targets.
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DWORK=<empty folder> -P CheckCoreOnly.cmake
# 1. Preprocesses small probes with the very flags of each core-only target (from
#    the build's compile_commands.json): a Qt widget or gui header, bare or by its
#    module folder, must fail; a QtCore header must pass (so the failures are the rule's).
# 2. Configures a small project with the build's own rules in which core-only
#    libraries link QtWidgets, directly and through another library: the configure
#    must fail and name both, and not the one that stays on QtCore.

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(_fail 0)

file(STRINGS ${BUILD}/core-only-targets.txt _targets)
# CMake writes each entry's folder and command on lines of their own.
file(STRINGS ${BUILD}/compile_commands.json _lines REGEX "^  \"(directory|command)\": ")

set(_must_fail
  "#include <QMessageBox>"
  "#include <QtWidgets/QMessageBox>"
  "#include <QtWidgets>"
  "#include <QWidget>"
  "#include <QtGui/QImage>"
  "#include <QImage>")
set(_i 0)
foreach(p ${_must_fail})
  file(WRITE ${WORK}/bad${_i}.cpp "${p}\nint probe();\n")
  math(EXPR _i "${_i} + 1")
endforeach()
file(WRITE ${WORK}/qtcore.cpp "#include <QObject>\n#include <QtCore/QString>\nint probe();\n")
file(WRITE ${WORK}/plain.cpp "#include <string>\nint probe();\n")

set(_checked 0)
set(_seen_flags)
foreach(t ${_targets})
  # The first source of the target's own (not moc's).
  set(_cmd)
  foreach(l ${_lines})
    if(l MATCHES "^  \"directory\": \"(.*)\",?$")
      set(_dir "${CMAKE_MATCH_1}")
    elseif(l MATCHES "CMakeFiles/${t}\\.dir/" AND NOT l MATCHES "_autogen/mocs_compilation")
      string(REGEX REPLACE "^  \"command\": \"(.*)\",?$" "\\1" _cmd "${l}")
      # JSON's escapes: \\ and \" (a shell-quoted define)
      string(REPLACE "\\\\" "<backslash>" _cmd "${_cmd}")
      string(REPLACE "\\\"" "\"" _cmd "${_cmd}")
      string(REPLACE "<backslash>" "\\" _cmd "${_cmd}")
      break()
    endif()
  endforeach()
  if(NOT _cmd)
    continue()   # an interface library, or a target of no sources
  endif()
  separate_arguments(_args UNIX_COMMAND "${_cmd}")
  # Keep the compiler and its flags; drop the output, the source and dependency files.
  set(_flags)
  set(_skip 0)
  foreach(a ${_args})
    if(_skip)
      set(_skip 0)
    elseif(a STREQUAL "-o" OR a STREQUAL "-c" OR a STREQUAL "-MF" OR a STREQUAL "-MT")
      set(_skip 1)
    elseif(NOT a STREQUAL "-MD")
      list(APPEND _flags "${a}")
    endif()
  endforeach()
  # Targets of the same flags (the test servers' programs) are probed once.
  string(REGEX REPLACE "-I[^;]*_autogen/include;" "" _key "${_flags}")
  string(REPLACE ";" " " _key "${_key}")
  if(_key IN_LIST _seen_flags)
    math(EXPR _checked "${_checked} + 1")
    continue()
  endif()
  list(APPEND _seen_flags "${_key}")
  set(_control ${WORK}/qtcore.cpp)
  if(NOT _cmd MATCHES "QtCore")
    set(_control ${WORK}/plain.cpp)   # the engine: no Qt at all
  endif()
  execute_process(COMMAND ${_flags} -E -Wfatal-errors -o /dev/null ${_control} WORKING_DIRECTORY ${_dir}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message("${t}: a core header does not compile with its flags:\n${_out}")
    set(_fail 1)
  endif()
  set(_i 0)
  foreach(p ${_must_fail})
    execute_process(COMMAND ${_flags} -E -Wfatal-errors -o /dev/null ${WORK}/bad${_i}.cpp WORKING_DIRECTORY ${_dir}
      RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
    if(_rc EQUAL 0)
      message("${t}: accepts `${p}`")
      set(_fail 1)
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
  math(EXPR _checked "${_checked} + 1")
endforeach()
if(_checked LESS 3)
  message("only ${_checked} core-only targets found in ${BUILD}/compile_commands.json")
  set(_fail 1)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/cmake/linkprobe -B ${WORK}/linkprobe
  -DBAX_TREE=${SOURCE}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_rc EQUAL 0)
  message("the configure accepted core-only libraries that link QtWidgets")
  set(_fail 1)
endif()
foreach(line "probe_direct links Qt6::Widgets" "probe_through links Qt6::Gui")
  string(FIND "${_out}" "${line}" _at)
  if(_at LESS 0)
    message("the configure did not say \"${line}\":\n${_out}")
    set(_fail 1)
  endif()
endforeach()
string(FIND "${_out}" "probe_clean links" _at)
if(_at GREATER_EQUAL 0)
  message("the configure refused a core-only library that stays on QtCore:\n${_out}")
  set(_fail 1)
endif()

file(REMOVE_RECURSE ${WORK})
if(_fail)
  message(FATAL_ERROR "core-only targets: the build lets QtGui or QtWidgets in")
endif()
message("core-only targets: ${_checked} refuse QtGui and QtWidgets headers; the configure refuses their link")
