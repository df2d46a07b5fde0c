# The lobby's button glyphs, painted at build time into a source of the lobby
# library (the client shows the pixels and never paints them itself).
add_executable(glyphgen ${CMAKE_CURRENT_LIST_DIR}/glyphgen.cpp ${CMAKE_SOURCE_DIR}/lobby/controls/glyphpaint.cpp)
target_include_directories(glyphgen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(glyphgen PRIVATE Qt6::Gui)

set(BAX_GLYPH_SOURCE ${CMAKE_BINARY_DIR}/generated/lobbyglyphpixels.cpp)
add_custom_command(
  OUTPUT ${BAX_GLYPH_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:glyphgen> ${BAX_GLYPH_SOURCE}
  DEPENDS glyphgen
  COMMENT "Painting the lobby's button glyphs"
  VERBATIM)
add_custom_target(lobbyglyphs DEPENDS ${BAX_GLYPH_SOURCE})
set_source_files_properties(${BAX_GLYPH_SOURCE} TARGET_DIRECTORY lobby PROPERTIES GENERATED TRUE)
target_sources(lobby PRIVATE ${BAX_GLYPH_SOURCE})
add_dependencies(lobby lobbyglyphs)
