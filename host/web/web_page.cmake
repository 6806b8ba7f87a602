# The page in ${CMAKE_BINARY_DIR}/site: index.html with its scripts (emscripten's zorv.js among
# them) written into it, its style, zorv.wasm, the manifest, the icons and the service worker.

set(ZORV_SITE ${CMAKE_BINARY_DIR}/site)

include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(source_location ZORV_HAVE_SOURCE_LOCATION)
unset(CMAKE_REQUIRED_FLAGS)
# emscripten 3.1.6 lacks <source_location> and std::bit_cast: host/web/compat supplies them.
if(NOT ZORV_HAVE_SOURCE_LOCATION)
  target_include_directories(zorv_console SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/host/web/compat)
endif()
zorv_library(zorv_host_common host/common zorv_console)
zorv_library(zorv_host_files host/files zorv_console)
# Of host/image the looks, the scaling and the PNG's layout (no libpng here: the page compresses
# the PNG's rows with the browser's deflate), of host/shape the reader's check of a shape file.
foreach(part image shape)
  add_library(zorv_host_${part}_web STATIC)
  target_include_directories(zorv_host_${part}_web PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORV_LIBRARIES zorv_host_${part}_web)
endforeach()
target_sources(zorv_host_image_web PRIVATE ${CMAKE_SOURCE_DIR}/host/image/monitor_look.cpp
                                           ${CMAKE_SOURCE_DIR}/host/image/scaling.cpp
                                           ${CMAKE_SOURCE_DIR}/host/image/png_layout.cpp)
target_link_libraries(zorv_host_image_web PUBLIC zorv_host_common)
target_sources(zorv_host_shape_web PRIVATE ${CMAKE_SOURCE_DIR}/host/shape/shape_check.cpp)
target_link_libraries(zorv_host_shape_web PUBLIC zorv_shapefile zorv_host_files)
zorv_library(zorv_host_web host/web zorv_editor zorv_host_common zorv_host_files zorv_host_image_web
             zorv_host_shape_web)
add_executable(zorv_web ${CMAKE_SOURCE_DIR}/apps/zorv_web.cpp)
target_link_libraries(zorv_web PRIVATE zorv_host_web)
# -O2: about the size of -Os here (a smaller wasm, a larger script) at half the idle cost.
# -mbulk-memory: memset and memcpy as the engine's own instructions, not loops in baseline-compiled
# code (the first frame fills and copies megabytes before any of it is optimised).
get_property(ZORV_WEB_LIBRARIES GLOBAL PROPERTY ZORV_LIBRARIES)
foreach(library ${ZORV_WEB_LIBRARIES} zorv_web)
  target_compile_options(${library} PRIVATE -O2 -mbulk-memory)
endforeach()
set(ZORV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set_target_properties(zorv_web PROPERTIES OUTPUT_NAME zorv SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZORV_PROGRAM_DIR})
set(ZORV_WEB_EXPORTS main malloc free zorv_key_down zorv_new_run zorv_keys_waiting zorv_name_refusal zorv_free_name
    zorv_shape_problem zorv_key_reference zorv_set_view zorv_screenshot zorv_screenshot_size zorv_screenshot_png zorv_screenshot_png_size
    zorv_figure zorv_figure_size zorv_figure_name)
list(TRANSFORM ZORV_WEB_EXPORTS PREPEND "\"_")
list(TRANSFORM ZORV_WEB_EXPORTS APPEND "\"")
list(JOIN ZORV_WEB_EXPORTS "," ZORV_WEB_EXPORTS)
target_link_options(zorv_web PRIVATE
  -O2
  -mbulk-memory
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=[\"stringToUTF8\",\"lengthBytesUTF8\",\"UTF8ToString\",\"HEAPU8\"]"
  "-sEXPORTED_FUNCTIONS=[${ZORV_WEB_EXPORTS}]")

# The program's first screens, made by the program itself in Node, written into the page: it shows
# the build's one while zorv.wasm is being compiled.
add_executable(zorv_first_screens ${CMAKE_SOURCE_DIR}/apps/zorv_first_screens.cpp)
target_link_libraries(zorv_first_screens PRIVATE zorv_host_web)
set_target_properties(zorv_first_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
# (Compiled as Node reads it, synchronously: its fetch takes no file names.)
target_link_options(zorv_first_screens PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1)
add_custom_command(OUTPUT ${ZORV_PROGRAM_DIR}/zorv_first_screens.js
                   COMMAND zorv_first_screens ${ZORV_PROGRAM_DIR}/zorv_first_screens.js
                   DEPENDS zorv_first_screens
                   COMMENT "Drawing the program's first screens" VERBATIM)

set(ZORV_PAGE_FILES zorv_page.css manifest.webmanifest)
foreach(page_file ${ZORV_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/host/web/page/${page_file} ${ZORV_SITE}/${page_file} COPYONLY)
endforeach()
# Which scripts the page runs, and in what order, index.html alone says.
file(GLOB ZORV_PAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/page/*.js)
add_custom_command(OUTPUT ${ZORV_SITE}/index.html ${ZORV_SITE}/zorv.wasm
                   COMMAND ${CMAKE_COMMAND} -E copy ${ZORV_PROGRAM_DIR}/zorv.wasm ${ZORV_SITE}/zorv.wasm
                   COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/page/index.html
                           -DSCRIPT_DIRS=${CMAKE_SOURCE_DIR}/host/web/page,${ZORV_PROGRAM_DIR}
                           -DOUTPUT=${ZORV_SITE}/index.html -P ${CMAKE_SOURCE_DIR}/host/web/make_page.cmake
                   DEPENDS zorv_web $<TARGET_FILE:zorv_web> ${ZORV_PROGRAM_DIR}/zorv_first_screens.js
                           ${CMAKE_SOURCE_DIR}/host/web/page/index.html
                           ${ZORV_PAGE_SCRIPTS} ${CMAKE_SOURCE_DIR}/host/web/make_page.cmake
                   COMMENT "Making the page" VERBATIM)

# The manifest's icons: the project's icon, rendered as the package renders it.
find_program(ZORV_RSVG_CONVERT rsvg-convert REQUIRED)
set(ZORV_SITE_ICONS)
foreach(size 192 512)
  add_custom_command(OUTPUT ${ZORV_SITE}/zorv-${size}.png
                     COMMAND ${ZORV_RSVG_CONVERT} -w ${size} -h ${size} -o ${ZORV_SITE}/zorv-${size}.png
                             ${CMAKE_SOURCE_DIR}/packaging/zorv.svg
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/zorv.svg
                     COMMENT "Rendering the page's ${size}x${size} icon")
  list(APPEND ZORV_SITE_ICONS ${ZORV_SITE}/zorv-${size}.png)
endforeach()

# The service worker, last: its version is made from every other file of the site.
set(ZORV_SITE_FILES index.html ${ZORV_PAGE_FILES} zorv.wasm zorv-192.png zorv-512.png)
list(JOIN ZORV_SITE_FILES "," ZORV_SITE_FILE_LIST)
set(ZORV_SITE_SOURCES ${ZORV_SITE}/index.html ${ZORV_SITE}/zorv.wasm)
foreach(page_file ${ZORV_PAGE_FILES})
  list(APPEND ZORV_SITE_SOURCES ${ZORV_SITE}/${page_file})
endforeach()
add_custom_command(OUTPUT ${ZORV_SITE}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DSITE=${ZORV_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/page/sw.js.in
                           -DFILES=${ZORV_SITE_FILE_LIST} -P ${CMAKE_SOURCE_DIR}/host/web/make_service_worker.cmake
                   DEPENDS ${ZORV_SITE_SOURCES} ${ZORV_SITE_ICONS}
                           ${CMAKE_SOURCE_DIR}/host/web/page/sw.js.in ${CMAKE_SOURCE_DIR}/host/web/make_service_worker.cmake
                   COMMENT "Making the page's service worker" VERBATIM)
add_custom_target(zorv_site ALL DEPENDS ${ZORV_SITE}/sw.js)
