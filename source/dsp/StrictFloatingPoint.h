// The signal path's results are exact to the bit only with IEEE arithmetic.
// Stop a build that relaxes it, however the flags got there.
#pragma once

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the signal path needs IEEE arithmetic: build without fast-math or finite-math options"
#endif
