# Makes the Windows archive's copy of a Markdown file, such as its guide from the README
# (cmake -DREADME=... -DGUIDE=... -P this file): the file without its Linux parts (the blocks
# between "<!-- linux -->" and "<!-- /linux -->" lines) and without what is for the repository's
# readers alone (between "<!-- repository -->" and "<!-- /repository -->" lines, such as the
# change log's part for contributors), without the marker lines of its Windows parts, and with
# CR LF line ends, for Notepad.
cmake_minimum_required(VERSION 3.25)

file(READ "${README}" text)
string(REPLACE "\r\n" "\n" text "${text}")

# Cuts each block between the marker lines of `kind`, its marker lines included.
function(cut_blocks kind)
  set(open_marker "<!-- ${kind} -->")
  set(close_marker "<!-- /${kind} -->")
  string(LENGTH "${close_marker}" close_length)
  while(TRUE)
    string(FIND "${text}" "${open_marker}" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${open} -1 rest)
    string(FIND "${rest}" "${close_marker}" close)
    if(close EQUAL -1)
      message(FATAL_ERROR "${README}: ${open_marker} without ${close_marker}")
    endif()
    # From the start of the opening marker's line to the end of the closing marker's line.
    string(SUBSTRING "${text}" 0 ${open} before)
    string(REGEX REPLACE " +$" "" before "${before}")
    math(EXPR after_start "${open} + ${close} + ${close_length}")
    string(SUBSTRING "${text}" ${after_start} -1 after)
    # (string(REGEX REPLACE) would match "^" again after each replacement.)
    string(SUBSTRING "${after}" 0 1 first)
    if(first STREQUAL "\n")
      string(SUBSTRING "${after}" 1 -1 after)
    endif()
    set(text "${before}${after}")
  endwhile()
  string(FIND "${text}" "${close_marker}" stray)
  if(NOT stray EQUAL -1)
    message(FATAL_ERROR "${README}: ${close_marker} without ${open_marker}")
  endif()
  set(text "${text}" PARENT_SCOPE)
endfunction()

cut_blocks(linux)
cut_blocks(repository)

# The Windows parts stay; only their marker lines go.
string(REGEX REPLACE "[ ]*<!-- /?windows -->\n" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${GUIDE}" "${text}")
