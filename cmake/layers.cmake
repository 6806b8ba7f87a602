# The floors of the tree and what each may include: one row a folder, read by check_layers.cmake
# (which every build runs) and shown in HACKING.md, whose table must say the same (a test checks).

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
  "host/sdl|host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|sdl,x11,posix"
  "host/web|host/common,host/files,host/image,host/shape,editor,geometry,shapefile,model,console|emscripten,posix"
  # Standard headers that the page's C++ library lacks, in their own names.
  "host/web/compat||"
  "host/web/page|-|"
  # The programs' entry points: a few lines each, into their hosts.
  "apps|host/sdl,host/web,host/script,host/shape|"
  "bench|host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|benchmark"
  "fuzz|tests/support,host/shape,host/script,host/common,host/files,host/image,host/options,editor,geometry,shapefile,model,console|posix"
  # The tests' shared host and files in memory, and the pictures the programs write read back.
  "tests/support|host/script,host/files,console|png,gif"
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
set(libraries posix sdl x11 emscripten png gif gtest benchmark)
set(library_posix "^(unistd|fcntl|dirent|signal|dlfcn|errno|poll|pwd|grp|sys/[a-z_]+)\\.h$")
set(library_sdl "^SDL2?/")
set(library_x11 "^X11/")
set(library_emscripten "^emscripten(/|\\.h$)")
set(library_png "^png(conf)?\\.h$")
set(library_gif "^gif_lib\\.h$")
set(library_gtest "^(gtest|gmock)/")
set(library_benchmark "^benchmark/")

