# Checks the export table of a DLL as objdump -p prints it: exactly the names in EXPECTED, each
# under its plain name, with no decoration and none exported by ordinal alone.
#   cmake -D OBJDUMP=... -D MODULE=... -D "EXPECTED=name;name" -P export_table.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()

# The table's lines, after its heading, read "[ordinal] name"; an export by ordinal alone has
# a line of its own in the address table but none here.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]*\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
if(NOT table)
  message(FATAL_ERROR "${MODULE} has no export name table:\n${dump}")
endif()
# Square brackets would upset CMake's lists: each line becomes its name and a separator.
string(REGEX REPLACE "[ \t]*\\[[ 0-9]+\\][ \t]+([^\n]*)\n" "\\1;" names "${CMAKE_MATCH_1}")
list(REMOVE_ITEM names "")
list(SORT names)

string(REGEX MATCH "Export Address Table -- Ordinal Base[^\n]*\n(([ \t]*\\[[ 0-9]+\\][^\n]*\n)*)" addresses "${dump}")
string(REGEX MATCHALL "\\+base" entries "${CMAKE_MATCH_1}")
list(LENGTH entries exported)
list(LENGTH names named)

set(expected ${EXPECTED})
list(SORT expected)
if(NOT names STREQUAL expected OR NOT exported EQUAL named)
  message(FATAL_ERROR "${MODULE} exports ${exported} entries, named: ${names}; expected exactly: ${expected}")
endif()
message(STATUS "${MODULE} exports ${names}")
