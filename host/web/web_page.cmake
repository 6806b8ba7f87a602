# The page in ${CMAKE_BINARY_DIR}/site: index.html, its scripts and style, zorv.js and zorv.wasm.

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
zorv_library(zorv_host_web host/web zorv_editor zorv_host_common zorv_host_files)
add_executable(zorv_web ${CMAKE_SOURCE_DIR}/apps/zorv_web.cpp)
target_link_libraries(zorv_web PRIVATE zorv_host_web)
# -O2: about the size of -Os here (a smaller wasm, a larger script) at half the idle cost.
get_property(ZORV_WEB_LIBRARIES GLOBAL PROPERTY ZORV_LIBRARIES)
foreach(library ${ZORV_WEB_LIBRARIES} zorv_web)
  target_compile_options(${library} PRIVATE -O2)
endforeach()
set_target_properties(zorv_web PROPERTIES OUTPUT_NAME zorv SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZORV_SITE})
target_link_options(zorv_web PRIVATE
  -O2
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=[\"stringToUTF8\",\"lengthBytesUTF8\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\",\"_zorv_key_down\",\"_zorv_new_run\",\"_zorv_keys_waiting\",\"_zorv_name_refusal\"]")

set(ZORV_PAGE_FILES index.html zorv_storage.js zorv_page.js zorv_page.css)
foreach(page_file ${ZORV_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/host/web/page/${page_file} ${ZORV_SITE}/${page_file} COPYONLY)
endforeach()
