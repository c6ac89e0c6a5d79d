# Packages of the browser build. emcc compiles against its own sysroot and must not search
# /usr/include (Debian's C library headers there break it), so the header-only packages are
# reached through a folder of symlinks in the build tree, one per package directory. The
# targets carry the names the native build gets from find_package, so the core library links
# the same way in both builds.

set(BRIGHTLANE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${BRIGHTLANE_WEB_INCLUDE})

# Links /usr/include/<name> into the build-tree include folder; stops with one line when
# the Debian package that provides it is missing.
function(brightlane_web_header_package name debian_package)
  if(NOT IS_DIRECTORY /usr/include/${name})
    message(FATAL_ERROR "/usr/include/${name} is missing: install ${debian_package}")
  endif()
  file(CREATE_LINK /usr/include/${name} ${BRIGHTLANE_WEB_INCLUDE}/${name} SYMBOLIC)
endfunction()

brightlane_web_header_package(nlohmann nlohmann-json3-dev)
# stb (the renderer's bitmap font and PNG writer) is included as <stb/...>, natively from
# /usr/include; here from the same folder, which every target reaches through nlohmann.
brightlane_web_header_package(stb libstb-dev)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${BRIGHTLANE_WEB_INCLUDE})

# Emscripten's own OpenAL on Web Audio. Its headers lack alext.h, which the shared OpenAL
# device includes for the loopback extension; openal_ext/ supplies those few declarations.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_include_directories(OpenAL::OpenAL INTERFACE ${CMAKE_CURRENT_LIST_DIR}/openal_ext)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
