# Writes a text file into a C++ source as one string: -DIN=file -DOUT=source -DNAME=variable
# (in namespace zorv::NAMESPACE, given as -DNAMESPACE). The text must not hold )embedded".
file(READ "${IN}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the closing delimiter )embedded\"")
endif()
file(WRITE "${OUT}.new" "// Made from ${IN} at build time.\n#include <string_view>\nnamespace zorv::${NAMESPACE} {\nextern const std::string_view ${NAME};\nconst std::string_view ${NAME} = R\"embedded(${text})embedded\";\n}\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
