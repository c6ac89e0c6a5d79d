# The renderer's glyph atlas (src/platform/render/font_atlas.h), rasterised at build time by
# tools/font_atlas from Debian's fonts-comfortaa (Comfortaa Bold, SIL Open Font License 1.1).
# The tool runs on the build machine: in the browser build, where every target is
# WebAssembly, it is compiled with the machine's own C++ compiler. Sets BRIGHTLANE_FONT_ATLAS
# to the generated source.

set(BRIGHTLANE_FONT_FILE /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
if(NOT EXISTS ${BRIGHTLANE_FONT_FILE})
  message(FATAL_ERROR "${BRIGHTLANE_FONT_FILE} is missing: install fonts-comfortaa")
endif()
set(BRIGHTLANE_FONT_ATLAS ${CMAKE_BINARY_DIR}/generated/font_atlas_data.cpp)
set(font_atlas_source ${CMAKE_SOURCE_DIR}/tools/font_atlas.cpp)

if(EMSCRIPTEN)
  find_program(BRIGHTLANE_HOST_CXX NAMES c++ g++ REQUIRED)
  set(font_atlas_tool ${CMAKE_BINARY_DIR}/host/font_atlas)
  add_custom_command(
    OUTPUT ${font_atlas_tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${BRIGHTLANE_HOST_CXX} -std=c++20 -O2 ${font_atlas_source} -o ${font_atlas_tool}
    DEPENDS ${font_atlas_source}
    COMMENT "Building the font atlas tool for this machine")
else()
  add_executable(font_atlas ${font_atlas_source})
  set(font_atlas_tool font_atlas)
endif()

add_custom_command(
  OUTPUT ${BRIGHTLANE_FONT_ATLAS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${font_atlas_tool} ${BRIGHTLANE_FONT_FILE} ${BRIGHTLANE_FONT_ATLAS}
  DEPENDS ${font_atlas_tool} ${BRIGHTLANE_FONT_FILE}
  COMMENT "Rasterising the font atlas")
