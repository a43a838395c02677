# The fuzz build: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole tree (float-to-integer overflow
# included), so that the libraries a fuzz target calls are instrumented for
# coverage and checked as well as the target itself. The shared libraries
# link with --no-undefined, so everything uses the shared sanitizer runtime
# (-shared-libsan), found through the run path.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BRISKO_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
endif()
set(_san address,undefined,float-cast-overflow)
add_compile_options(-fsanitize=fuzzer-no-link,${_san} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -shared-libsan)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                OUTPUT_VARIABLE _asan_rt OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(BRISKO_SANITIZER_RUNTIME_DIR "${_asan_rt}" DIRECTORY)
if(NOT EXISTS "${_asan_rt}")
  message(FATAL_ERROR "no shared AddressSanitizer runtime beside ${CMAKE_CXX_COMPILER}")
endif()
add_link_options(-fsanitize=${_san} -shared-libsan "-Wl,-rpath,${BRISKO_SANITIZER_RUNTIME_DIR}")
