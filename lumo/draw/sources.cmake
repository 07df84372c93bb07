# Units of lumo/draw (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render3d_lighting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render3d_primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render3d_faces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object3d_conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object3d_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object3d_generators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/isolines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/isosurfaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plasma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mandelbrot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/circles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaussian.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flood_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_textured.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/axes.cpp
)

# Vector variants of the sprite draws (and the text drawn through them) compute the plain loops' values: no fused multiply-adds; their
# selects vectorise only without trapping math.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/image.cpp ${CMAKE_CURRENT_LIST_DIR}/text.cpp PROPERTIES COMPILE_OPTIONS
  "-ffp-contract=off;-fno-trapping-math")

# The glyphs of the built-in fonts are rendered at build time from DejaVu Sans Mono with FreeType.
find_package(Freetype)
if(NOT FREETYPE_FOUND)
  message(FATAL_ERROR "FreeType is missing: install the package libfreetype-dev (the built-in fonts are "
                      "rendered with it at build time).")
endif()
find_file(LUMO_FONT_FILE DejaVuSansMono.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu
  NO_DEFAULT_PATH)
if(NOT LUMO_FONT_FILE)
  message(FATAL_ERROR "The font file DejaVuSansMono.ttf is missing: install the package fonts-dejavu-core "
                      "(the built-in fonts are rendered from it at build time), or set LUMO_FONT_FILE to its path.")
endif()
add_executable(lumo_generate_fonts ${CMAKE_CURRENT_LIST_DIR}/fonts/generate_fonts.cpp)
target_include_directories(lumo_generate_fonts PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(lumo_generate_fonts PRIVATE Freetype::Freetype)
set(lumo_font_data ${CMAKE_CURRENT_BINARY_DIR}/fonts/font_data.cpp)
add_custom_command(OUTPUT ${lumo_font_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fonts
  COMMAND lumo_generate_fonts ${LUMO_FONT_FILE} ${lumo_font_data}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/fonts/FONT-LICENSE.txt
          ${CMAKE_CURRENT_BINARY_DIR}/fonts/FONT-LICENSE.txt
  DEPENDS lumo_generate_fonts ${LUMO_FONT_FILE} ${CMAKE_CURRENT_LIST_DIR}/fonts/FONT-LICENSE.txt
  COMMENT "Rendering the built-in fonts from ${LUMO_FONT_FILE}"
  VERBATIM)
target_sources(lumo PRIVATE ${lumo_font_data})
