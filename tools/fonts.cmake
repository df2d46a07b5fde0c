# The conversion table and the four bitmap fonts, made at build time next to the
# executables (the client reads them from its own folder).
add_executable(fontgen ${CMAKE_CURRENT_LIST_DIR}/fontgen.cpp)

set(BAX_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH "GNU Unifont glyphs in .hex form (Debian package unifont)")
set(BAX_FONT_FILES
  ${BAX_BIN_DIR}/Convert.tbl ${BAX_BIN_DIR}/BaxE00.Fnt ${BAX_BIN_DIR}/BaxH00.Fnt
  ${BAX_BIN_DIR}/BaxSBS.Fnt ${BAX_BIN_DIR}/BaxKSS.Fnt)
add_custom_command(
  OUTPUT ${BAX_FONT_FILES}
  COMMAND fontgen ${BAX_UNIFONT_HEX} ${BAX_BIN_DIR}
  DEPENDS fontgen ${BAX_UNIFONT_HEX}
  COMMENT "Making the conversion table and the bitmap fonts"
  VERBATIM)
add_custom_target(datafiles ALL DEPENDS ${BAX_FONT_FILES})

# Whatever reads the files must wait for them; those targets are made later in
# the configure run.
function(bax_datafile_dependants)
  foreach(t VeyBax test_foundation bench_backdraw)
    if(TARGET ${t})
      add_dependencies(${t} datafiles)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL bax_datafile_dependants)
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_FILES ${BAX_FONT_FILES})
set_property(GLOBAL APPEND PROPERTY BAX_PACKAGE_TARGETS datafiles)
