include(GoogleTest)
# brisko_test_dir(<prefix> LIBS ... [DEFS ...] [TIMEOUT <s>]): every *.cpp in
# the current folder is one GoogleTest program <prefix>_<file>, so that a
# broken or slow suite does not hold the others back. TIMEOUT (seconds) ends
# a test that hangs.
function(brisko_test_dir prefix)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;DEFS" ${ARGN})
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_TIMEOUT)
    list(APPEND _props TIMEOUT ${ARG_TIMEOUT})
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_src IN LISTS _srcs)
    get_filename_component(_stem ${_src} NAME_WE)
    set(_t ${prefix}_${_stem})
    add_executable(${_t} ${_src})
    target_link_libraries(${_t} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    # Header-only helpers shared by the suites (temporary folders, ...).
    target_include_directories(${_t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${_t} PRIVATE BRISKO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                               BRISKO_DATA="${CMAKE_SOURCE_DIR}/data" ${ARG_DEFS})
    gtest_discover_tests(${_t} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ${_props})
  endforeach()
endfunction()
