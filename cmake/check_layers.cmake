# Fails when a source includes a header from a folder it may not use: the folders are floors, and
# each may include only its own headers and those of the floors below it.
#   cmake -DROOT=<source tree> [-DSTAMP=<file to touch when clean>] -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: give the source tree as -DROOT=...")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# A folder, then the folders it may include: geometry/ and shapefile/ do not know each other.
set(layers
  "console|console"
  "model|model,console"
  "geometry|geometry,model,console"
  "shapefile|shapefile,model,console"
  "editor|editor,geometry,shapefile,model,console"
  # The floor the window and the page share; they never know each other.
  "host/common|host/common,console"
  "host/files|host/files,console"
  "host/image|host/image,host/common,host/files,console"
  "host/options|host/options"
  "host/script|host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console"
  "host/sdl|host/sdl,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console"
  "host/shape|host/shape,host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console"
  "host/web|host/web,host/common,host/files,host/image,host/shape,editor,geometry,shapefile,model,console"
  # A folder's tests use what the folder uses; the shared test host wraps the script host and the
  # files in memory.
  "tests/support|host/script,host/files,console"
  "tests/console|console"
  "tests/host/common|host/common,console"
  "tests/model|model,console"
  "tests/geometry|geometry,model,console"
  "tests/shapefile|shapefile,model,console"
  "tests/editor|editor,geometry,shapefile,model,console")

# The program logic knows no platform: it includes the C++ standard library and nothing else.
set(logic console model geometry shapefile editor)
set(standardHeaders
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
  climits clocale cmath compare complex concepts cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cwchar cwctype deque exception expected filesystem format forward_list functional
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
  new numbers numeric optional ostream queue random ranges ratio set source_location span
  sstream stack stdexcept string string_view system_error tuple type_traits typeinfo
  unordered_map unordered_set utility variant vector version)

set(floors "")
foreach(layer ${layers})
  string(REGEX REPLACE "\\|.*" "" folder "${layer}")
  list(APPEND floors ${folder})
endforeach()

set(faults "")
foreach(layer ${layers})
  string(FIND "${layer}" "|" bar)
  string(SUBSTRING "${layer}" 0 ${bar} folder)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${layer}" ${bar} -1 allowed)
  string(REPLACE "," ", " allowedText "${allowed}")
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      if(folder IN_LIST logic AND line MATCHES "<" AND NOT header IN_LIST standardHeaders)
        list(APPEND faults "${source}: <${header}> is no standard C++ header, and ${folder}/ knows no platform")
        continue()
      endif()
      if(header MATCHES "\\.\\.")
        list(APPEND faults "${source}: \"${header}\" climbs out of its folder")
        continue()
      endif()
      # The floor a header belongs to: the folder it names (two levels under host/).
      if(header MATCHES "^host/([^/]+)/")
        set(floor "host/${CMAKE_MATCH_1}")
      elseif(header MATCHES "^([^/]+)/")
        set(floor "${CMAKE_MATCH_1}")
      else()
        continue()  # a standard header, or one beside the source
      endif()
      if(floor STREQUAL "host" OR (floor IN_LIST floors AND NOT floor IN_LIST allowed))
        list(APPEND faults "${source}: \"${header}\" is not below ${folder}/, which may use ${allowedText}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
