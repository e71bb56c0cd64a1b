# The browser build: emscripten's html5 events, WebGL and OpenAL instead of SDL; stb for
# fonts; the art shipped as its SVG sources and drawn by the page.
#   NODE_PATH=/usr/share/nodejs emcmake cmake -B build-web -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-web -j4        # build-web/tufton.html, .js, .wasm, .data

set(TUFTON_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")

# Header-only libraries from the host, seen through a folder of their own so the host's
# C library headers stay out of the browser build.
set(TUFTON_THIRD ${CMAKE_BINARY_DIR}/include/third)
file(MAKE_DIRECTORY ${TUFTON_THIRD})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the browser build needs /usr/include/${dir} (apt-get install nlohmann-json3-dev libstb-dev)")
  endif()
  if(NOT EXISTS ${TUFTON_THIRD}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TUFTON_THIRD}/${dir} SYMBOLIC)
  endif()
endforeach()
target_include_directories(engine SYSTEM PUBLIC ${TUFTON_THIRD})
target_compile_definitions(engine PUBLIC TUFTON_WEB=1)
# Errors inside a frame are caught and logged, as on the desktop: exceptions stay on.
target_compile_options(engine PUBLIC -fexceptions)
# This clang has only the experimental coroutines, which it calls deprecated at every
# coroutine; engine/core/Coroutine.h takes the standard header once the toolchain has it.
target_compile_options(engine PUBLIC -Wno-deprecated-experimental-coroutine)

# The desktop's rasteriser as a small tool built on the host, for the page's icons.
set(TUFTON_HOST_BUILD ${CMAKE_BINARY_DIR}/host)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/art.stamp
  COMMAND env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u LDFLAGS -u EMMAKEN_JUST_CONFIGURE
          ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/tools/raster -B ${TUFTON_HOST_BUILD} -G ${CMAKE_GENERATOR}
          -DCMAKE_BUILD_TYPE=Release > ${CMAKE_BINARY_DIR}/host-configure.log
  COMMAND ${CMAKE_COMMAND} --build ${TUFTON_HOST_BUILD}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/art.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/raster/RasterArt.cpp ${CMAKE_SOURCE_DIR}/tools/raster/CMakeLists.txt
          ${CMAKE_SOURCE_DIR}/engine/platform/sdl/ArtRaster.cpp
  COMMENT "Building the host's rasteriser for the page's icons"
  VERBATIM)
# The page's icons, drawn by the same tool from the game's own icon (and its full-bleed form
# for launchers that cut their own shape) at the two sizes browsers ask for.
set(TUFTON_WEB_ICONS ${CMAKE_BINARY_DIR}/icons)
set(icon_commands)
foreach(size 192 512)
  math(EXPR scale_milli "${size} * 1000 / 256")
  set(scale "0.${scale_milli}")
  if(scale_milli GREATER_EQUAL 1000)
    math(EXPR whole "${scale_milli} / 1000")
    math(EXPR frac "${scale_milli} % 1000")
    set(scale "${whole}.${frac}")
  endif()
  list(APPEND icon_commands
    COMMAND ${TUFTON_HOST_BUILD}/tufton_raster ${CMAKE_SOURCE_DIR}/dist ${TUFTON_WEB_ICONS}/any-${size} ${scale}
    COMMAND ${TUFTON_HOST_BUILD}/tufton_raster ${CMAKE_SOURCE_DIR}/dist/web ${TUFTON_WEB_ICONS}/maskable-${size} ${scale}
    COMMAND ${CMAKE_COMMAND} -E copy ${TUFTON_WEB_ICONS}/any-${size}/tufton.png ${TUFTON_WEB_ICONS}/tufton-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${TUFTON_WEB_ICONS}/maskable-${size}/tufton-maskable.png
            ${TUFTON_WEB_ICONS}/tufton-maskable-${size}.png)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TUFTON_WEB_ICONS}
  ${icon_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/icons.stamp
  DEPENDS ${CMAKE_BINARY_DIR}/art.stamp ${CMAKE_SOURCE_DIR}/dist/tufton.svg ${CMAKE_SOURCE_DIR}/dist/web/tufton-maskable.svg
  COMMENT "Drawing the page's icons"
  VERBATIM)
add_custom_target(tufton_web_art DEPENDS ${CMAKE_BINARY_DIR}/art.stamp ${CMAKE_BINARY_DIR}/icons.stamp)

# Debian's own Python has python3-brotli and python3-fonttools; a Python of the user's own may not.
find_program(TUFTON_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TUFTON_PYTHON NAMES python3 REQUIRED)

# The fonts cut down to the letters of the game's own texts; the whole regular face ships
# beside the page, fetched only for a letter beyond them.
set(TUFTON_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB_RECURSE TUFTON_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.json ${CMAKE_SOURCE_DIR}/game/*.cpp
     ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.cpp)
add_custom_command(OUTPUT ${TUFTON_WEB_FONTS}/DejaVuSans.ttf ${TUFTON_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND ${TUFTON_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_fonts.py ${TUFTON_WEB_FONTS}
          ${TUFTON_WEB_FONT_DIR}/DejaVuSans.ttf ${TUFTON_WEB_FONT_DIR}/DejaVuSans-Bold.ttf
          --texts ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/engine
  DEPENDS ${TUFTON_TEXTS} ${CMAKE_SOURCE_DIR}/tools/web_fonts.py
  COMMENT "Cutting the fonts down to the game's letters"
  VERBATIM)
add_custom_target(tufton_web_fonts DEPENDS ${TUFTON_WEB_FONTS}/DejaVuSans.ttf ${TUFTON_WEB_FONTS}/DejaVuSans-Bold.ttf)

# tufton.html with the game's files packed beside it (tufton.data, fetched by the page).
function(tufton_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  add_dependencies(${target} tufton_web_art tufton_web_fonts)
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/assets/sounds/*
       ${CMAKE_SOURCE_DIR}/assets/art/*)
  set(shell ${CMAKE_SOURCE_DIR}/engine/platform/web/shell.html)
  # Code the page runs before the game (storage mounts, the art, the probes).
  file(GLOB prejs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/*.js)
  set(prejs_options)
  foreach(js ${prejs})
    list(APPEND prejs_options "SHELL:--pre-js ${js}")
  endforeach()
  set(app_files ${CMAKE_SOURCE_DIR}/dist/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/dist/web/sw.js
      ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${CMAKE_BINARY_DIR}/icons.stamp ${TUFTON_WEB_FONTS}/DejaVuSans.ttf
      ${TUFTON_WEB_FONTS}/DejaVuSans-Bold.ttf)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS "${shell};${CMAKE_BINARY_DIR}/art.stamp;${packed};${prejs};${app_files}")
  target_link_options(${target} PRIVATE
    -fexceptions
    -sDISABLE_EXCEPTION_CATCHING=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=1
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=[callMain]
    -sEXPORTED_FUNCTIONS=[_main,_tufton_screen_of,_tufton_text_of,_tufton_controls]
    -lopenal
    --shell-file ${shell}
    ${prejs_options}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sounds@/assets/sounds"
    "SHELL:--preload-file ${TUFTON_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file ${TUFTON_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  # The plain address of the folder opens the game too.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/index.html
    # Hashed names, compressed forms, the manifest and the offline worker.
    COMMAND ${TUFTON_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${CMAKE_BINARY_DIR}
            --manifest ${CMAKE_SOURCE_DIR}/dist/web/manifest.webmanifest --worker ${CMAKE_SOURCE_DIR}/dist/web/sw.js
            --icons ${TUFTON_WEB_ICONS} --art ${CMAKE_SOURCE_DIR}/assets/art --fallback-font ${TUFTON_WEB_FONT_DIR}/DejaVuSans.ttf)
endfunction()
