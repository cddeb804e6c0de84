# Writes a C++ header that holds a text file's bytes as a string constant, so that a page kept as
# a file of its own is built into the program (qb_embed_text in sources.cmake runs it):
#   cmake -DINPUT=page.html -DOUTPUT=page_html.h -DNAMESPACE=qb::main -DNAME=kPageText
#         -DCHAR=char [-DPREFIX=L] -P embed_text.cmake
# The text must be printable ASCII, tabs and LF line ends: the page engine makes every LF a CR LF,
# so a CR or a byte past ASCII would change the page the program writes. Such a file stops the
# build instead.
# file(READ) drops every CR and stops at a zero byte: then it reads fewer bytes than the file has.
file(READ "${INPUT}" text)
file(SIZE "${INPUT}" size)
string(LENGTH "${text}" length)
if(NOT length EQUAL size)
  message(FATAL_ERROR "${INPUT}: a CR or a zero byte; the page has LF line ends only")
endif()
string(REGEX MATCH "[^\t\n -~]" odd "${text}")
if(NOT odd STREQUAL "")
  message(FATAL_ERROR "${INPUT}: a byte past printable ASCII; the page is ASCII")
endif()

string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\t" "\\t" text "${text}")
string(REPLACE "\n" "\\n\"\n    ${PREFIX}\"" text "${text}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "#pragma once\n"
  "// Made by the build (cmake/embed_text.cmake) from ${source}: edit that file, not this one.\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "inline constexpr ${CHAR} ${NAME}[] =\n"
  "    ${PREFIX}\"${text}\";\n\n"
  "}  // namespace ${NAMESPACE}\n")
