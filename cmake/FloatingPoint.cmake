# Results are specified bit for bit, so every target in every build type is
# compiled with the same floating-point rules: no contraction of a * b + c into
# a fused multiply-add, and no SLP vectorisation (g++ 12 lets the next filter
# section read an unrounded double through it). Nothing may relax IEEE
# semantics; source/dsp/StrictFloatingPoint.h stops a build that does.
add_compile_options(-ffp-contract=off -fno-tree-slp-vectorize)

# On 32-bit x86 the compiler computes in the x87 unit by default, whose
# extended precision rounds differently from the 64-bit build; compute in
# SSE2 registers there too. (mingw-w64 then also realigns the stack on entry,
# as hosts built with other compilers may call with 4-byte alignment.)
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  add_compile_options(-msse2 -mfpmath=sse)
endif()
