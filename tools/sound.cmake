# The stone sound, made at build time next to the executables.
add_executable(soundgen ${CMAKE_CURRENT_LIST_DIR}/soundgen.cpp)
add_custom_command(
  OUTPUT ${BAX_BIN_DIR}/stone.wav
  COMMAND soundgen ${BAX_BIN_DIR}/stone.wav
  DEPENDS soundgen
  COMMENT "Making the stone sound"
  VERBATIM)
add_custom_target(stonesound ALL DEPENDS ${BAX_BIN_DIR}/stone.wav)

function(bax_sound_dependants)
  foreach(t VeyBax vbdriver test_gamechannel)
    if(TARGET ${t})
      add_dependencies(${t} stonesound)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bax_sound_dependants)
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_FILES ${BAX_BIN_DIR}/stone.wav)
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_TARGETS stonesound)
