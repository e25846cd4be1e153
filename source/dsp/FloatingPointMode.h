// Runs a scope in the IEEE default floating-point mode (round to nearest,
// all exceptions masked, no flush-to-zero, no denormals-are-zero) and gives
// the caller's mode back at its end. Hosts often set flush-to-zero, which
// would change results at small magnitudes.
//
// On Windows the mingw-w64 runtime's cos and pow compute on the x87 unit in
// extended precision, and hosts set its control word as they like (53-bit
// precision, unmasked exceptions). There the scope also runs in the x87 mode
// that runtime's startup code establishes (fninit: 0x037F, 64-bit precision,
// round to nearest, every exception masked) and gives back the caller's x87
// environment, control word and status flags, at its end. Our code computes
// in SSE registers, so the x87 stack is empty at both ends of the scope.
#pragma once

#include <xmmintrin.h>

class ScopedFloatingPointMode {
public:
    static constexpr unsigned kIeeeDefault = 0x1F80;
#if defined(_WIN32)
    static constexpr unsigned short kX87RuntimeDefault = 0x037F;
#endif

    ScopedFloatingPointMode() noexcept : saved(_mm_getcsr())
    {
        _mm_setcsr(kIeeeDefault);
#if defined(_WIN32)
        __asm__ volatile("fnstenv %0" : "=m"(savedX87));
        __asm__ volatile("fldcw %0" : : "m"(kX87RuntimeDefault));
#endif
    }

    ~ScopedFloatingPointMode()
    {
#if defined(_WIN32)
        __asm__ volatile("fldenv %0" : : "m"(savedX87));
#endif
        _mm_setcsr(saved);
    }

    ScopedFloatingPointMode(const ScopedFloatingPointMode&) = delete;
    ScopedFloatingPointMode& operator=(const ScopedFloatingPointMode&) = delete;

private:
    unsigned saved;
#if defined(_WIN32)
    // The 28-byte environment fnstenv stores in 32-bit protected mode.
    struct X87Environment {
        unsigned char bytes[28];
    } savedX87;
#endif
};
