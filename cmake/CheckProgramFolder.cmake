# cmake -DDIR=<program folder> -DDATA=<source data folder> -DAPP=<ON|OFF>
#       -P CheckProgramFolder.cmake
# The program folder holds exactly what a user needs: the program Brisko,
# its three libraries and the files copied from data/. Anything else (a test
# program, a benchmark, a test's stand-in library) fails this check.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE _data RELATIVE ${DATA} ${DATA}/*)
list(FILTER _data EXCLUDE REGEX "^(CMakeLists\\.txt|README\\.md|tools/.*)$")
set(_allowed libdravlin.so libgorvunex.so libplimsek.so ${_data})
if(APP)
  list(APPEND _allowed Brisko)
endif()
file(GLOB_RECURSE _found RELATIVE ${DIR} LIST_DIRECTORIES false ${DIR}/*)
set(_extra "")
foreach(_f IN LISTS _found)
  if(NOT _f IN_LIST _allowed)
    list(APPEND _extra ${_f})
  endif()
endforeach()
if(_extra)
  list(JOIN _extra "\n  " _text)
  message(FATAL_ERROR "The program folder ${DIR} holds files that are not the program, "
                      "its libraries or its data:\n  ${_text}")
endif()
message(STATUS "${DIR}: only the program, its libraries and its data")
