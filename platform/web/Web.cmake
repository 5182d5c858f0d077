# The game as a web page (included by the top CMakeLists.txt in an Emscripten build):
# pelvano.js, pelvano.wasm and pelvano.data (the assets of a native build and the scenes,
# packed) written into PELVANO_PAGE_DIR beside the page's own files from web/, which any
# static host can serve.
set(PELVANO_NATIVE_ASSETS "" CACHE PATH "the assets/ folder of a native build, packed into the page")
set(PELVANO_PAGE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page is made")
if(NOT EXISTS "${PELVANO_NATIVE_ASSETS}/manifest.json")
  message(FATAL_ERROR "PELVANO_NATIVE_ASSETS must name a native build's assets/ folder (scripts/build.sh web does)")
endif()
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set_target_properties(pelvano PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELVANO_PAGE_DIR})
# SDL's Web Audio code calls these runtime functions without asking for them; names that
# start with '$' reach emcc unharmed only through a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
# What the page's script (web/pelvano-page.js) uses of the runtime: the file system with its
# IndexedDB back end, and the calls SDL's Web Audio code makes. No threads, so the page
# needs no cross-origin isolation from its server.
target_link_options(pelvano PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,ccall,addRunDependency,removeRunDependency
  "@${CMAKE_BINARY_DIR}/web-link.rsp"
  -lidbfs.js
  "SHELL:--preload-file ${PELVANO_NATIVE_ASSETS}/manifest.json@/pelvano/assets/manifest.json"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/packed/sprites@/pelvano/assets/sprites"
  "SHELL:--preload-file ${PELVANO_NATIVE_ASSETS}/sounds@/pelvano/assets/sounds"
  "SHELL:--preload-file ${PELVANO_NATIVE_ASSETS}/fonts@/pelvano/assets/fonts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/pelvano/scenes"
  "--exclude-file=*/tools/*"
  "--exclude-file=*.md"
  "--exclude-file=*.py")
# The sprites compressed again for the page's weight; the pixels are the native build's.
find_program(ZOPFLIPNG zopflipng REQUIRED)
file(GLOB NATIVE_SPRITES CONFIGURE_DEPENDS ${PELVANO_NATIVE_ASSETS}/sprites/*.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packed/sprites.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/platform/web/pack-sprites.sh ${PELVANO_NATIVE_ASSETS}/sprites ${CMAKE_BINARY_DIR}/packed/sprites
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/packed/sprites.stamp
  DEPENDS ${NATIVE_SPRITES} ${CMAKE_SOURCE_DIR}/platform/web/pack-sprites.sh VERBATIM)
add_custom_target(pelvano_sprites DEPENDS ${CMAKE_BINARY_DIR}/packed/sprites.stamp)
add_dependencies(pelvano pelvano_sprites)
# A change of the assets or scenes packs the data again.
file(GLOB_RECURSE PACKED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json ${PELVANO_NATIVE_ASSETS}/sounds/*)
set_property(TARGET pelvano APPEND PROPERTY LINK_DEPENDS ${PACKED} ${PELVANO_NATIVE_ASSETS}/manifest.json
             ${CMAKE_BINARY_DIR}/packed/sprites.stamp)

# The page's own files, and icons for the manifest made from the game's art.
file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
set(PAGE_OUTPUTS)
foreach(f ${PAGE_FILES})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "README.md" OR name STREQUAL "sw.js")
    continue()
  endif()
  add_custom_command(OUTPUT ${PELVANO_PAGE_DIR}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${PELVANO_PAGE_DIR}/${name}
                     DEPENDS ${f} VERBATIM)
  list(APPEND PAGE_OUTPUTS ${PELVANO_PAGE_DIR}/${name})
endforeach()
foreach(size 192 512)
  add_custom_command(OUTPUT ${PELVANO_PAGE_DIR}/icon-${size}.png
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -b "#b15cff" -o ${PELVANO_PAGE_DIR}/icon-${size}.png
            ${CMAKE_SOURCE_DIR}/assets/art/loading_donut.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/loading_donut.svg VERBATIM)
  list(APPEND PAGE_OUTPUTS ${PELVANO_PAGE_DIR}/icon-${size}.png)
endforeach()
# The service worker, with the build's id from what the page loads: it keeps one copy per id,
# so a new build replaces the kept copy on the next visit.
add_custom_command(OUTPUT ${PELVANO_PAGE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${PELVANO_PAGE_DIR} -DSW=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/platform/web/BuildId.cmake
  DEPENDS pelvano ${PAGE_OUTPUTS} ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/platform/web/BuildId.cmake
  VERBATIM)
add_custom_target(pelvano_page ALL DEPENDS ${PAGE_OUTPUTS} ${PELVANO_PAGE_DIR}/sw.js)
