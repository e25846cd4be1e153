// Runs a scope in the IEEE default floating-point mode (round to nearest,
// all exceptions masked, no flush-to-zero, no denormals-are-zero) and gives
// the caller's mode back at its end. Hosts often set flush-to-zero, which
// would change results at small magnitudes.
//
// Reading the SSE control register costs tens of cycles and writing it a
// few, so the scope reads it once, writes it at the start only when the
// caller's mode is another, and writes the caller's value back at the end
// (which also gives back the caller's status flags). Every asm statement
// here clobbers memory, so that the compiler keeps the calls into the C
// library, which the x87 mode governs, between them.
//
// On Windows the mingw-w64 runtime's cos and pow compute on the x87 unit in
// extended precision, and hosts set its control word as they like (53-bit
// precision, unmasked exceptions). There the scope also runs in the x87 mode
// that runtime's startup code establishes (fninit: 0x037F, 64-bit precision,
// round to nearest, every exception masked) and gives the caller's control
// word back at its end. The x87 status flags change only in those library
// calls; X87StatusGuard, around them, gives the caller's flags back.
#pragma once

#include <cstdint>
#if !defined(__aarch64__)
#include <xmmintrin.h>
#endif

namespace morvanta {

#if defined(__aarch64__)
// On 64-bit ARM the mode is the FPCR, and the IEEE default is every bit of
// it clear: round to nearest (RMode, bits 22-23), no flush-to-zero (FZ, bit
// 24, and FZ16, bit 19, for half precision), NaN operands propagated rather
// than replaced by the default NaN (DN, bit 25), no exception traps (bits
// 8-15), and none of the alternative behaviours of later architecture
// versions (AH, FIZ, NEP, bits 0-2). Hosts set FZ as they set flush-to-zero
// on x86. The FPCR is read at the start and written only when the caller's
// mode is another, at the start and again at the end; the cumulative
// exception flags are in the FPSR, which the scope leaves alone (they trap
// nowhere later).
class ScopedFloatingPointMode {
public:
    static constexpr std::uint64_t kIeeeDefault = 0;

    ScopedFloatingPointMode() noexcept : saved(read())
    {
        if (saved != kIeeeDefault)
            write(kIeeeDefault);
    }

    ~ScopedFloatingPointMode()
    {
        if (saved != kIeeeDefault)
            write(saved);
    }

    ScopedFloatingPointMode(const ScopedFloatingPointMode&) = delete;
    ScopedFloatingPointMode& operator=(const ScopedFloatingPointMode&) = delete;

private:
    static std::uint64_t read() noexcept
    {
        std::uint64_t fpcr;
        __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr) : : "memory");
        return fpcr;
    }

    static void write(std::uint64_t fpcr) noexcept { __asm__ volatile("msr fpcr, %0" : : "r"(fpcr) : "memory"); }

    std::uint64_t saved;
};
#else
class ScopedFloatingPointMode {
public:
    static constexpr unsigned kIeeeDefault = 0x1F80;
    static constexpr unsigned kStatusFlags = 0x3F;
#if defined(_WIN32)
    static constexpr unsigned short kX87RuntimeDefault = 0x037F;
#endif

    ScopedFloatingPointMode() noexcept : saved(_mm_getcsr())
    {
        if ((saved & ~kStatusFlags) != kIeeeDefault)
            _mm_setcsr(kIeeeDefault);
#if defined(_WIN32)
        __asm__ volatile("fnstcw %0" : "=m"(savedX87Control) : : "memory");
        if (savedX87Control != kX87RuntimeDefault)
            __asm__ volatile("fldcw %0" : : "m"(kX87RuntimeDefault) : "memory");
#endif
    }

    ~ScopedFloatingPointMode()
    {
#if defined(_WIN32)
        if (savedX87Control != kX87RuntimeDefault)
            __asm__ volatile("fldcw %0" : : "m"(savedX87Control) : "memory");
#endif
        _mm_setcsr(saved);
    }

    ScopedFloatingPointMode(const ScopedFloatingPointMode&) = delete;
    ScopedFloatingPointMode& operator=(const ScopedFloatingPointMode&) = delete;

private:
    unsigned saved;
#if defined(_WIN32)
    unsigned short savedX87Control;
#endif
};
#endif // x86

// Around calls into the C library's mathematical functions: on Windows, the
// x87 exception flags those calls raise are cleared again, so that the
// caller finds the flags it had; were it to unmask an exception later, a
// flag left set would trap at its next x87 instruction. Elsewhere the
// library computes in SSE registers and this does nothing.
class X87StatusGuard {
public:
#if defined(_WIN32)
    // Invalid, denormal, zero-divide, overflow, underflow, precision, stack
    // fault and the summary bit.
    static constexpr unsigned short kExceptionFlags = 0x00FF;

    X87StatusGuard() noexcept { __asm__ volatile("fnstsw %0" : "=m"(saved) : : "memory"); }

    ~X87StatusGuard()
    {
        unsigned short now;
        __asm__ volatile("fnstsw %0" : "=m"(now) : : "memory");
        if ((now & kExceptionFlags) == (saved & kExceptionFlags))
            return;
        if ((saved & kExceptionFlags) == 0) {
            __asm__ volatile("fnclex" : : : "memory");
            return;
        }
        // Some flags were set before: write the status word back whole. In
        // 32-bit protected mode the environment is 28 bytes, the status word
        // at byte 4.
        struct {
            unsigned short control, unused0, status, unused1;
            unsigned char rest[20];
        } environment;
        __asm__ volatile("fnstenv %0" : "=m"(environment) : : "memory");
        environment.status = static_cast<unsigned short>((environment.status & ~kExceptionFlags) |
                                                         (saved & kExceptionFlags));
        __asm__ volatile("fldenv %0" : : "m"(environment) : "memory");
    }

private:
    unsigned short saved;
#else
    X87StatusGuard() noexcept {}
#endif

public:
    X87StatusGuard(const X87StatusGuard&) = delete;
    X87StatusGuard& operator=(const X87StatusGuard&) = delete;
};

} // namespace morvanta
