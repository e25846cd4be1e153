// Runs a scope in the IEEE default floating-point mode (round to nearest,
// all exceptions masked, no flush-to-zero, no denormals-are-zero) and gives
// the caller's mode back at its end. Hosts often set flush-to-zero, which
// would change results at small magnitudes.
#pragma once

#include <xmmintrin.h>

class ScopedFloatingPointMode {
public:
    static constexpr unsigned kIeeeDefault = 0x1F80;

    ScopedFloatingPointMode() noexcept : saved(_mm_getcsr()) { _mm_setcsr(kIeeeDefault); }
    ~ScopedFloatingPointMode() { _mm_setcsr(saved); }

    ScopedFloatingPointMode(const ScopedFloatingPointMode&) = delete;
    ScopedFloatingPointMode& operator=(const ScopedFloatingPointMode&) = delete;

private:
    unsigned saved;
};
