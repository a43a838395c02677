# Warnings on, and the floating-point rules the engine's arithmetic relies on:
# results are specified in 32-bit floats in a given order, so no contraction
# into fused multiply-adds and never -ffast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
option(BRISKO_WERROR "Treat warnings as errors" OFF)
if(BRISKO_WERROR)
  add_compile_options(-Werror)
endif()

# The stricter set for production code (libraries and the program, not tests
# or benchmarks): no shadowed names, no silent narrowing or sign change, no
# float quietly promoted to double. Clang's -Wconversion also takes in
# -Wsign-conversion, which GCC's leaves out for C++; it is switched off so that
# both compilers hold the same rules (index arithmetic in int stays legible).
# Every production library gets it from brisko_library (SharedLibrary.cmake),
# the one function that creates them (the program's two libraries too); an
# executable opts in with one line:
#   brisko_strict_warnings(<target>)
add_library(brisko_strict_warnings INTERFACE)
target_compile_options(brisko_strict_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wshadow -Wconversion -Wdouble-promotion>
  $<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<CXX_COMPILER_ID:Clang>>:-Wno-sign-conversion>)
function(brisko_strict_warnings target)
  target_link_libraries(${target} PRIVATE brisko_strict_warnings)
endfunction()
