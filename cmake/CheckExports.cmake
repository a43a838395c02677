# Compares the defined dynamic symbols of LIB with the names in LIST, and
# checks that every symbol LIB takes from elsewhere is either a system
# library's (versioned, such as memcpy@GLIBC_2.14; or weak and unversioned,
# the toolchain's optional hooks) or an export named in one of the IMPORTS
# lists: a library bound to another copy of the utility library's or a
# core's symbols would share its state. IMPORTS "-": no check of what LIB
# takes (a sanitizer build).
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ExportList.cmake)

execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REPLACE "\n" ";" _out "${_out}")
set(_have "")
foreach(_l IN LISTS _out)
  if(_l MATCHES "^[0-9a-fA-F]* +[A-Za-z] +([^ ]+)$")
    list(APPEND _have ${CMAKE_MATCH_1})
  endif()
endforeach()
read_list(${LIST} _want)

if(NOT IMPORTS STREQUAL "-")
  set(_allowed "")
  foreach(_f IN LISTS IMPORTS)
    read_list(${_f} _names)
    list(APPEND _allowed ${_names})
  endforeach()
  execute_process(COMMAND nm -D --undefined-only ${LIB} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIB}")
  endif()
  string(REPLACE "\n" ";" _out "${_out}")
  set(_foreign "")
  foreach(_l IN LISTS _out)
    if(_l MATCHES "^ *U +([^ @]+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST _allowed)
        list(APPEND _foreign ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  if(_foreign)
    message(FATAL_ERROR "${LIB} takes symbols that no import list names: ${_foreign}")
  endif()
endif()

list(SORT _have)
list(SORT _want)
if(NOT "${_have}" STREQUAL "${_want}")
  message(FATAL_ERROR "exported symbols of ${LIB}:\n  have: ${_have}\n  want: ${_want}")
endif()
message(STATUS "exports of ${LIB} match: ${_want}")
