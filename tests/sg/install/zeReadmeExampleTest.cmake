# The README shows examples/draw_box.cpp whole; it must show the file as it is, and the file stays
# under 40 lines (the first program a user reads). Arguments (-D): README, EXAMPLE.
file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(FIND "${readme}" "```cpp\n${example}```" where)
if(where EQUAL -1)
  message(FATAL_ERROR "README.md does not show ${EXAMPLE} as it is")
endif()
string(REGEX MATCHALL "\n" lines "${example}")
list(LENGTH lines count)
if(count GREATER_EQUAL 40)
  message(FATAL_ERROR "${EXAMPLE} has ${count} lines; the first example stays under 40")
endif()
