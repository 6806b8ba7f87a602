# Fails when a source includes a header its folder may not use. Every folder of the tree has a row
# below: the floors it may include besides its own, and the libraries it may include besides the
# C++ standard library. A C++ file in a folder without a row fails too, so that a new folder
# gets its rules before its first file.
#   cmake -DROOT=<source tree> [-DSKIP=<build tree>] [-DSTAMP=<file to touch when clean>] -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: give the source tree as -DROOT=...")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/source_tree.cmake)

# A folder, the floors it may include, the libraries it may include. "-" for floors: the folder
# holds no C++ at all; "*": not checked.
set(layers
  # The program logic: the C++ standard library only (standardHeaders below), and only the floors
  # below; geometry/ and shapefile/ do not know each other.
  "console||"
  "model|console|"
  "geometry|model,console|"
  "shapefile|model,console|"
  "editor|geometry,shapefile,model,console|"
  # The hosts: the only code that knows a platform or a file format of today. The floor the window
  # and the page share is plain C++; the window and the page never know each other.
  "host/common|console|"
  "host/files|console|posix"
  "host/options||"
  # The pictures written: PNG, and GIF here only.
  "host/image|host/common,host/files,console|png,gif"
  "host/script|host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|"
  "host/shape|host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|posix"
  "host/sdl|host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|sdl,posix"
  "host/web|host/common,host/files,editor,geometry,shapefile,model,console|emscripten,posix"
  # Standard headers that the page's C++ library lacks, in their own names.
  "host/web/compat||"
  "host/web/page|-|"
  # The programs' entry points: a few lines each, into their hosts.
  "apps|host/sdl,host/web,host/script,host/shape|"
  "bench|host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|benchmark"
  "fuzz|tests/support,host/shape,host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|posix"
  # The tests' shared host and files in memory, and the pictures the programs write read back.
  "tests/support|host/script,host/files,console|png"
  # Tests that take several hosts at once (every way a file is put on disk, every program's
  # options, whole runs on a failing directory): the window through its own functions, never SDL,
  # and never the page, which is built for the browser.
  "tests/host|tests/support,host/sdl,host/shape,host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|gtest,posix"
  # A tree that breaks these rules, for this check's own test.
  "tests/layers|*|"
  "cmake|-|" "docs|-|" "figures|-|" "packaging|-|" "scripts|-|"
  "tests/e2e|-|" "tests/scripts|-|" "tests/web|-|" "tests/window|-|")

# The tests of a folder: what the folder may use, the folder itself, the tests' support and
# GoogleTest. tests/X tests X, but for these.
set(testedFolders console model geometry shapefile editor host/common host/files host/image host/options host/script
                  host/sdl host/web host/shape)
set(testsOf_host/shape tests/shape)

# The program logic includes these headers of the C++ standard library and nothing else.
set(logic console model geometry shapefile editor)
set(standardHeaders
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
  climits clocale cmath compare complex concepts cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cwchar cwctype deque exception expected filesystem format forward_list functional
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
  new numbers numeric optional ostream queue random ranges ratio set source_location span
  sstream stack stdexcept string string_view system_error tuple type_traits typeinfo
  unordered_map unordered_set utility variant vector version)

# The libraries a row may name, and the headers that are theirs. A header with an ending that is
# none of these is a library no row knows.
set(libraries posix sdl emscripten png gif gtest benchmark)
set(library_posix "^(unistd|fcntl|dirent|signal|dlfcn|errno|poll|pwd|grp|sys/[a-z_]+)\\.h$")
set(library_sdl "^SDL2?/")
set(library_emscripten "^emscripten(/|\\.h$)")
set(library_png "^png(conf)?\\.h$")
set(library_gif "^gif_lib\\.h$")
set(library_gtest "^(gtest|gmock)/")
set(library_benchmark "^benchmark/")

foreach(folder ${testedFolders})
  set(tests "tests/${folder}")
  if(DEFINED testsOf_${folder})
    set(tests "${testsOf_${folder}}")
  endif()
  foreach(layer ${layers})
    if(layer MATCHES "^${folder}\\|([^|]*)\\|(.*)$")
      set(floors "${folder},tests/support")
      if(CMAKE_MATCH_1)
        string(APPEND floors ",${CMAKE_MATCH_1}")
      endif()
      set(used "gtest")
      if(CMAKE_MATCH_2)
        string(APPEND used ",${CMAKE_MATCH_2}")
      endif()
      list(APPEND layers "${tests}|${floors}|${used}")
    endif()
  endforeach()
endforeach()

set(rows "")
foreach(layer ${layers})
  string(REPLACE "|" ";" fields "${layer}|")
  list(GET fields 0 folder)
  list(GET fields 1 floors)
  list(GET fields 2 used)
  list(APPEND rows ${folder})
  string(REPLACE "," ";" floors_${folder} "${floors}")
  string(REPLACE "," ";" used_${folder} "${used}")
  string(REPLACE "," ", " text_${folder} "${floors}")
  if(NOT floors)
    set(text_${folder} "no other floor")
  endif()
endforeach()
# The first folder a header of the tree may begin with, from the top and from tests/.
set(topFolders "")
set(testFolders "")
foreach(row ${rows})
  string(REGEX REPLACE "/.*" "" top "${row}")
  list(APPEND topFolders ${top})
  if(row MATCHES "^tests/([^/]+)")
    list(APPEND testFolders ${CMAKE_MATCH_1})
  endif()
endforeach()

# rowOf(PATH OUT): the row a file at PATH (relative to the tree) belongs to: the longest row its
# folder lies in; empty where there is none, or where that row is split into rows of its own and
# the file lies in none of them.
function(rowOf path out)
  get_filename_component(dir "${path}" DIRECTORY)
  set(best "")
  foreach(row ${rows})
    string(LENGTH "${row}" length)
    string(LENGTH "${best}" bestLength)
    if((dir STREQUAL row OR dir MATCHES "^${row}/") AND length GREATER bestLength)
      set(best "${row}")
    endif()
  endforeach()
  if(best AND NOT dir STREQUAL best)
    foreach(row ${rows})
      if(row MATCHES "^${best}/")
        set(best "")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# libraryOf(HEADER OUT): the library a header outside the tree belongs to; "standard" for one
# without an ending, empty for none the rows know.
function(libraryOf header out)
  set(found "")
  if(NOT header MATCHES "\\.")
    set(found standard)
  endif()
  foreach(library ${libraries})
    if(header MATCHES "${library_${library}}")
      set(found ${library})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Where each library may be used, for the message that refuses it.
foreach(library ${libraries})
  set(where_${library} "")
  foreach(row ${rows})
    if(library IN_LIST used_${row})
      list(APPEND where_${library} ${row}/)
    endif()
  endforeach()
  list(JOIN where_${library} ", " where_${library})
endforeach()

zorv_cpp_files(${ROOT} "${SKIP}" sources)
set(faults "")
foreach(source ${sources})
  rowOf(${source} folder)
  if(NOT folder)
    get_filename_component(dir "${source}" DIRECTORY)
    if(NOT dir)
      set(dir ".")
    endif()
    list(APPEND faults "${source}: ${dir}/ has no row in cmake/check_layers.cmake")
    continue()
  endif()
  if(floors_${folder} STREQUAL "*")
    continue()
  endif()
  if(floors_${folder} STREQUAL "-")
    list(APPEND faults "${source}: ${folder}/ holds no C++")
    continue()
  endif()
  get_filename_component(sourceDir "${source}" DIRECTORY)
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include(_next)?[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include(_next)?[ \t]*([\"<][^\">]*[\">]).*" "\\2" written "${line}")
    string(REGEX REPLACE "^.(.*).$" "\\1" header "${written}")
    if(header MATCHES "\\.\\.")
      list(APPEND faults "${source}: ${written} climbs out of its folder")
      continue()
    endif()
    # A quoted header of the tree, found as the compiler finds it: beside the source, from the
    # top of the tree, or (the tests' own headers, "support/...") from tests/.
    set(path "")
    if(written MATCHES "^\"")
      string(REGEX REPLACE "/.*" "" top "${header}")
      if(NOT header MATCHES "/" OR EXISTS ${ROOT}/${sourceDir}/${header})
        set(path "${sourceDir}/${header}")
      elseif(header MATCHES "/" AND (top IN_LIST topFolders OR IS_DIRECTORY ${ROOT}/${top}))
        set(path "${header}")
      elseif(header MATCHES "/" AND (top IN_LIST testFolders OR IS_DIRECTORY ${ROOT}/tests/${top}))
        set(path "tests/${header}")
      endif()
    endif()
    if(path)
      rowOf(${path} floor)
      if(NOT floor)
        get_filename_component(dir "${path}" DIRECTORY)
        list(APPEND faults "${source}: ${written} is in ${dir}/, which has no row")
      elseif(NOT floor STREQUAL folder AND NOT floor IN_LIST floors_${folder})
        list(APPEND faults "${source}: ${written} is in ${floor}/, not below ${folder}/, which may use ${text_${folder}}")
      endif()
      continue()
    endif()
    libraryOf("${header}" library)
    if(library STREQUAL "standard")
      if(folder IN_LIST logic AND NOT header IN_LIST standardHeaders)
        list(APPEND faults "${source}: ${written} is no standard C++ header the logic uses, and ${folder}/ knows no platform")
      endif()
    elseif(NOT library)
      list(APPEND faults "${source}: ${written} is of a library no row of cmake/check_layers.cmake names")
    elseif(NOT library IN_LIST used_${folder})
      list(APPEND faults "${source}: ${written} is ${library}, which ${folder}/ may not use (only ${where_${library}})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
