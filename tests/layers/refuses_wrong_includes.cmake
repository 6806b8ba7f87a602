# The layer check on tests/layers/wrong, a tree that breaks it on purpose: it must fail, naming
# every include marked "// refused" and every file with a line "// refused: WHAT" (a fault of
# the file itself, such as a folder without a row), and nothing else.
#   cmake -DCHECK=<check_layers.cmake> -DWRONG=<the tree> -P refuses_wrong_includes.cmake

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WRONG} -P ${CHECK} RESULT_VARIABLE status ERROR_VARIABLE said
                OUTPUT_VARIABLE said)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed the wrong tree")
endif()

# The faults as the check lists them: "FILE: what is wrong", one a line.
string(REGEX MATCHALL "\n +[^ \n][^:\n]*: [^\n]*" lines "${said}")
set(faults "")
foreach(line ${lines})
  string(STRIP "${line}" line)
  list(APPEND faults "${line}")
endforeach()

set(expected "")
file(GLOB_RECURSE files RELATIVE ${WRONG} ${WRONG}/*)
foreach(file ${files})
  file(STRINGS ${WRONG}/${file} marked REGEX "// refused")
  foreach(line ${marked})
    if(line MATCHES "// refused: (.*)$")
      list(APPEND expected "${file}: ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<][^\">]*[\">])")
      list(APPEND expected "${file}: ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

# A fault starts with its expectation: the file and the include, or the file and what is said.
set(wrong "")
set(unmatched ${expected})
foreach(fault ${faults})
  set(marked FALSE)
  foreach(expectation ${expected})
    string(FIND "${fault}" "${expectation}" at)
    if(at EQUAL 0)
      set(marked TRUE)
      list(REMOVE_ITEM unmatched "${expectation}")
    endif()
  endforeach()
  if(NOT marked)
    list(APPEND wrong "refused, but not marked: ${fault}")
  endif()
endforeach()
foreach(expectation ${unmatched})
  list(APPEND wrong "marked, but not refused: ${expectation}")
endforeach()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "The layer check on ${WRONG}:\n  ${text}\nIt said:\n${said}")
endif()
list(LENGTH faults count)
message(STATUS "The layer check refuses the ${count} wrong includes and folders, and nothing else")
