# The README shows examples/draw_box.cpp whole; it must show the file as it is. Arguments (-D):
# README, EXAMPLE.
file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(FIND "${readme}" "```cpp\n${example}```" where)
if(where EQUAL -1)
  message(FATAL_ERROR "README.md does not show ${EXAMPLE} as it is")
endif()
