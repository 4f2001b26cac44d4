# Writes a list of prompts into a C++ source as one raw string literal, so the
# program carries the list with it and the file stays the one to edit.
# Usage: cmake -DLIST=words.txt -DSOURCE=words_text.cpp -DSYMBOL=kWordsFile -P embed.cmake
foreach(var LIST SOURCE SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${LIST}" text)
# The literal would end early at its closing sequence.
set(delimiter "fuwatext")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${LIST} holds the sequence )${delimiter}\" that ends the embedded literal")
endif()

get_filename_component(name "${LIST}" NAME)
file(WRITE "${SOURCE}" "// Written at build time from ${name}: edit that file, not this one.
#include <string_view>

namespace fuwa::texts {
extern const std::string_view ${SYMBOL};
const std::string_view ${SYMBOL} = R\"${delimiter}(${text})${delimiter}\";
}  // namespace fuwa::texts
")
