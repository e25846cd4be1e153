# Results are specified bit for bit, so every target in every build type is
# compiled with the same floating-point rules: no contraction of a * b + c into
# a fused multiply-add, and no SLP vectorisation (g++ 12 lets the next filter
# section read an unrounded double through it). Nothing may relax IEEE
# semantics.
add_compile_options(-ffp-contract=off -fno-tree-slp-vectorize)

foreach(flags_var CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_DEBUG CMAKE_CXX_FLAGS_RELEASE
                  CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_MINSIZEREL)
  if("${${flags_var}}" MATCHES "fast-math|Ofast|unsafe-math|finite-math|associative-math|reciprocal-math")
    message(FATAL_ERROR "${flags_var} relaxes floating-point semantics: ${${flags_var}}")
  endif()
endforeach()
