# The board view's texture and stone pictures, made at build time next to the
# executables (the client reads them from its own folder).
add_executable(picgen ${CMAKE_CURRENT_LIST_DIR}/picgen.cpp)

set(BAX_PICTURE_FILES
  ${BAX_BIN_DIR}/GoBoard.bmp ${BAX_BIN_DIR}/Board1.bmp ${BAX_BIN_DIR}/Board2.bmp ${BAX_BIN_DIR}/Board3.bmp
  ${BAX_BIN_DIR}/Board4.bmp ${BAX_BIN_DIR}/StoneMask.bmp ${BAX_BIN_DIR}/BlackStone.bmp ${BAX_BIN_DIR}/WhiteStone.bmp)
add_custom_command(
  OUTPUT ${BAX_PICTURE_FILES}
  COMMAND picgen ${BAX_BIN_DIR}
  DEPENDS picgen
  COMMENT "Making the board and stone pictures"
  VERBATIM)
add_custom_target(pictures ALL DEPENDS ${BAX_PICTURE_FILES})

function(bax_picture_dependants)
  foreach(t VeyBax test_gamewindow test_gamechannel test_lobby bench_gopaintbox bench_gamewindow)
    if(TARGET ${t})
      add_dependencies(${t} pictures)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bax_picture_dependants)
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_FILES ${BAX_PICTURE_FILES})
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_TARGETS pictures)
