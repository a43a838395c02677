# read_list(<file> <out>): the names of an export list (one a line; blank
# lines and "#" comments skipped).
function(read_list file out)
  file(STRINGS ${file} _lines)
  set(_names "")
  foreach(_l IN LISTS _lines)
    string(STRIP "${_l}" _l)
    if(NOT _l STREQUAL "" AND NOT _l MATCHES "^#")
      list(APPEND _names ${_l})
    endif()
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()
