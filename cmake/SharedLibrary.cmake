# brisko_library(<name> <STATIC|SHARED> <sources>...)
#
# Every production library is created here, so that none can miss what they
# all need: position-independent code, hidden symbols (a library exports only
# what its list names; a static core exports nothing by itself) and the
# strict warnings.
function(brisko_library name kind)
  add_library(${name} ${kind} ${ARGN})
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  brisko_strict_warnings(${name})
endfunction()

# brisko_shared_library(<name> EXPORTS <list file> SOURCES ... LIBS ...
#                       [IMPORTS <list file>...])
#
# A shared library that exports exactly the routine names in <list file>
# (one name a line, "#" comments allowed): hidden visibility for everything,
# a linker version script made from the list, RUNPATH $ORIGIN so that the
# libraries find each other wherever they are installed, and a test that
# compares `nm -D --defined-only` of the built library with the list (when
# BUILD_TESTING is on). The same test checks what the library takes from
# other objects: the system libraries' versioned symbols, and of the
# libraries of this project only the exports in the IMPORTS lists, so that
# no copy of the utility library's state can stand in for another's.
# Created through brisko_library.
function(brisko_shared_library name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS;IMPORTS" ${ARGN})
  brisko_library(${name} SHARED ${ARG_SOURCES})
  file(STRINGS ${ARG_EXPORTS} _lines)
  set(_syms "")
  foreach(_l IN LISTS _lines)
    string(STRIP "${_l}" _l)
    if(_l STREQUAL "" OR _l MATCHES "^#")
      continue()
    endif()
    string(APPEND _syms "    ${_l};\n")
  endforeach()
  set(_map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  if(_syms STREQUAL "")
    file(WRITE ${_map} "{\n  local:\n    *;\n};\n")
  else()
    file(WRITE ${_map} "{\n  global:\n${_syms}  local:\n    *;\n};\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_EXPORTS})
  set_target_properties(${name} PROPERTIES
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${_map})
  target_link_options(${name} PRIVATE "-Wl,--version-script=${_map}" "-Wl,--no-undefined"
                      "-Wl,--enable-new-dtags")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(BUILD_TESTING)
    # A sanitizer's runtime stands in for the C library's functions: their
    # names are then taken unversioned, so only the plain build checks what
    # a library takes.
    set(_imports "${ARG_IMPORTS}")
    if(BRISKO_SANITIZE OR BRISKO_TSAN OR BRISKO_FUZZ)
      set(_imports "-")
    endif()
    add_test(NAME exports.${name}
             COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:${name}> -DLIST=${ARG_EXPORTS}
                     "-DIMPORTS=${_imports}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
  endif()
endfunction()
