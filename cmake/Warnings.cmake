# Warnings on, and the floating-point rules the engine's arithmetic relies on:
# results are specified in 32-bit floats in a given order, so no contraction
# into fused multiply-adds and never -ffast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
option(BRISKO_WERROR "Treat warnings as errors" OFF)
if(BRISKO_WERROR)
  add_compile_options(-Werror)
endif()
