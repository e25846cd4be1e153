// The floating-point mode a host may have set when it calls the effect, for
// tests that call in such modes: the MXCSR on x86, the FPCR on 64-bit ARM.
// Read and written here with the processor's own instructions, not through
// the effect's code.
#pragma once

#if defined(__aarch64__)
#include <cstdint>
#else
#include <xmmintrin.h>
#endif

struct HostFloatingPointMode {
    const char* name;
    unsigned long long value;
};

#if defined(__aarch64__)
namespace host_fp {

using Word = std::uint64_t;

constexpr Word kFlushToZero = Word{1} << 24;
constexpr Word kDefaultNaN = Word{1} << 25;
constexpr Word kFlushToZeroHalf = Word{1} << 19;
constexpr Word kRoundUp = Word{1} << 22, kRoundDown = Word{2} << 22, kRoundTowardZero = Word{3} << 22;
// Traps on invalid, zero-divide and overflow; processors without trapping
// ignore the bits.
constexpr Word kTraps = Word{0x7} << 8;

// The mode processes start in: round to nearest, no flush-to-zero.
constexpr Word kIeeeDefault = 0;
// The mode in which subnormal results and operands are zeros.
constexpr Word kFlushing = kFlushToZero;

inline Word read()
{
    Word fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr) : : "memory");
    return fpcr;
}

inline void write(Word fpcr) { __asm__ volatile("msr fpcr, %0" : : "r"(fpcr) : "memory"); }

// The part of the register that is mode, not status: all of the FPCR.
inline Word control(Word value) { return value; }

// Each a mode a host may run in, other than the IEEE default.
constexpr HostFloatingPointMode kHostModes[] = {
    {"flush-to-zero", kFlushToZero},
    {"round-toward-zero", kRoundTowardZero},
    {"round-up", kRoundUp},
    {"round-down", kRoundDown},
    {"default-nan", kDefaultNaN},
    {"flush-to-zero-half", kFlushToZeroHalf},
    {"flush-to-zero-default-nan-round-toward-zero", kFlushToZero | kDefaultNaN | kRoundTowardZero},
};

} // namespace host_fp
#else
namespace host_fp {

using Word = unsigned;

constexpr Word kFlushToZero = 0x8000;
constexpr Word kDenormalsAreZero = 0x0040;
constexpr Word kRoundTowardZero = 0x6000;
constexpr Word kRoundUp = 0x4000;

// Every exception masked, round to nearest, no flush-to-zero.
constexpr Word kIeeeDefault = 0x1F80;
// The mode in which subnormal results and operands are zeros.
constexpr Word kFlushing = kIeeeDefault | kFlushToZero | kDenormalsAreZero;

inline Word read() { return _mm_getcsr(); }
inline void write(Word mxcsr) { _mm_setcsr(mxcsr); }

// The status flags aside.
inline Word control(Word value) { return value & ~0x3Fu; }

// Each a mode a host may run in, other than the IEEE default.
constexpr HostFloatingPointMode kHostModes[] = {
    {"flush-to-zero-denormals-are-zero", kIeeeDefault | kFlushToZero | kDenormalsAreZero},
    {"round-toward-zero", kIeeeDefault | kRoundTowardZero},
    {"flush-to-zero", kIeeeDefault | kFlushToZero},
    {"denormals-are-zero", kIeeeDefault | kDenormalsAreZero},
    {"round-up", kIeeeDefault | kRoundUp},
};

} // namespace host_fp
#endif
