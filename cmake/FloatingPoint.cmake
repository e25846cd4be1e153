# Results are specified bit for bit, so every target in every build type is
# compiled with the same floating-point rules: no contraction of a * b + c into
# a fused multiply-add, and no SLP vectorisation (g++ 12 lets the next filter
# section read an unrounded double through it). Nothing may relax IEEE
# semantics; source/dsp/StrictFloatingPoint.h stops a build that does.
add_compile_options(-ffp-contract=off -fno-tree-slp-vectorize)
