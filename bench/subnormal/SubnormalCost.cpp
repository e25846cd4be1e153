// What the SSE2 operations of the signal path cost with subnormal operands or
// results against normal ones, on the machine it runs on, in core cycles
// (the TSC scaled by a chain of dependent integer additions):
//
//   latency     one operation in a chain of dependent ones;
//   throughput  independent operations back to back;
//   busy        one operation among 64 independent double additions that
//               never see a subnormal, over the cost of those additions
//               alone: how much a stream of other work loses to it.
//
// Each operation runs on the same registers in every column: xmm0 holds the
// operand under test, xmm1 the second operand, xmm2 zero. The latency chain
// folds the result back into xmm0 through an AND with zero and an OR, which
// leave xmm0's bits as they are; the fold's own latency is subtracted.
// x86-64 only (GNU inline assembly); the floating-point mode is the default
// one, no flush to zero.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <x86intrin.h>

namespace {

struct Operands {
    alignas(16) unsigned char x[16];
    alignas(16) unsigned char c[16];
    alignas(16) unsigned char zero[16];
};

using Run = double (*)(const Operands&, long);

std::uint64_t ticks()
{
    _mm_lfence();
    const std::uint64_t t = __rdtsc();
    _mm_lfence();
    return t;
}

#define MV_LOAD "movups 0(%1), %%xmm0\n movups 16(%1), %%xmm1\n movups 32(%1), %%xmm2\n" \
                "xorpd %%xmm8, %%xmm8\n xorpd %%xmm9, %%xmm9\n xorpd %%xmm10, %%xmm10\n xorpd %%xmm11, %%xmm11\n" \
                "xorpd %%xmm12, %%xmm12\n xorpd %%xmm13, %%xmm13\n xorpd %%xmm14, %%xmm14\n xorpd %%xmm15, %%xmm15\n"
#define MV_CLOBBERS "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", \
                    "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "memory", "cc"

// A function running body 16 times per loop turn; gives TSC ticks per op.
#define MV_TEST(name, opsPerBody, body)                                                                  \
    double name(const Operands& operands, long turns)                                                    \
    {                                                                                                    \
        long n = turns;                                                                                  \
        float sink[4];                                                                                   \
        const std::uint64_t start = ticks();                                                             \
        asm volatile(MV_LOAD "1:\n.rept 16\n" body "\n.endr\n dec %0\n jnz 1b\n"                         \
                     : "+r"(n)                                                                           \
                     : "r"(&operands), "r"(sink)                                                         \
                     : MV_CLOBBERS);                                                                     \
        return static_cast<double>(ticks() - start) / (static_cast<double>(turns) * 16 * (opsPerBody)); \
    }

// Latency: op on xmm0 (and xmm1) into xmm3, folded back into xmm0.
#define MV_FOLD "andps %%xmm2, %%xmm3\n orps %%xmm3, %%xmm0\n"
#define MV_CHAIN2(op) "movaps %%xmm0, %%xmm3\n " op " %%xmm1, %%xmm3\n" MV_FOLD
#define MV_CHAIN1(op) "xorps %%xmm3, %%xmm3\n " op " %%xmm0, %%xmm3\n" MV_FOLD
// Throughput: four independent ops from xmm0.
#define MV_IND2(op) "movaps %%xmm0, %%xmm4\n " op " %%xmm1, %%xmm4\n movaps %%xmm0, %%xmm5\n " op " %%xmm1, %%xmm5\n" \
                    "movaps %%xmm0, %%xmm6\n " op " %%xmm1, %%xmm6\n movaps %%xmm0, %%xmm7\n " op " %%xmm1, %%xmm7\n"
#define MV_IND1(op) "xorps %%xmm4, %%xmm4\n " op " %%xmm0, %%xmm4\n xorps %%xmm5, %%xmm5\n " op " %%xmm0, %%xmm5\n" \
                    "xorps %%xmm6, %%xmm6\n " op " %%xmm0, %%xmm6\n xorps %%xmm7, %%xmm7\n " op " %%xmm0, %%xmm7\n"
// Busy: one op among 64 double additions in eight chains of zeros.
#define MV_FILL8 "addpd %%xmm8, %%xmm8\n addpd %%xmm9, %%xmm9\n addpd %%xmm10, %%xmm10\n addpd %%xmm11, %%xmm11\n" \
                 "addpd %%xmm12, %%xmm12\n addpd %%xmm13, %%xmm13\n addpd %%xmm14, %%xmm14\n addpd %%xmm15, %%xmm15\n"
#define MV_FILL64 MV_FILL8 MV_FILL8 MV_FILL8 MV_FILL8 MV_FILL8 MV_FILL8 MV_FILL8 MV_FILL8
#define MV_BUSY2(op) "movaps %%xmm0, %%xmm4\n " op " %%xmm1, %%xmm4\n" MV_FILL64
#define MV_BUSY1(op) "xorps %%xmm4, %%xmm4\n " op " %%xmm0, %%xmm4\n" MV_FILL64

MV_TEST(foldOnly, 1, "andps %%xmm2, %%xmm0\n orps %%xmm2, %%xmm0\n")
MV_TEST(fillOnly, 1, MV_FILL64)

#define MV_OPERATION2(name, op)                  \
    MV_TEST(name##Latency, 1, MV_CHAIN2(op))     \
    MV_TEST(name##Throughput, 4, MV_IND2(op))    \
    MV_TEST(name##Busy, 1, MV_BUSY2(op))
#define MV_OPERATION1(name, op)                  \
    MV_TEST(name##Latency, 1, MV_CHAIN1(op))     \
    MV_TEST(name##Throughput, 4, MV_IND1(op))    \
    MV_TEST(name##Busy, 1, MV_BUSY1(op))

MV_OPERATION2(mulps, "mulps")
MV_OPERATION2(mulss, "mulss")
MV_OPERATION2(addps, "addps")
MV_OPERATION2(subps, "subps")
MV_OPERATION2(cmpltps, "cmpltps")
MV_OPERATION2(mulpd, "mulpd")
MV_OPERATION2(addpd, "addpd")
MV_OPERATION2(divpd, "divpd")
MV_OPERATION1(cvtpd2ps, "cvtpd2ps")
MV_OPERATION1(cvtps2pd, "cvtps2pd")
MV_OPERATION1(cvtsd2ss, "cvtsd2ss")
MV_OPERATION1(cvtss2sd, "cvtss2sd")
MV_TEST(storeThroughput, 4, "movss %%xmm0, 0(%2)\n movss %%xmm0, 4(%2)\n movss %%xmm0, 8(%2)\n movss %%xmm0, 12(%2)\n")
MV_TEST(storeBusy, 1, "movss %%xmm0, 0(%2)\n" MV_FILL64)

Operands floats(float x, float c)
{
    Operands o{};
    const float xs[4] = {x, x, x, x};
    const float cs[4] = {c, c, c, c};
    std::memcpy(o.x, xs, 16);
    std::memcpy(o.c, cs, 16);
    return o;
}

Operands doubles(double x, double c)
{
    Operands o{};
    const double xs[2] = {x, x};
    const double cs[2] = {c, c};
    std::memcpy(o.x, xs, 16);
    std::memcpy(o.c, cs, 16);
    return o;
}

// Ticks per op, a low quantile of 15 runs (the machine may be shared).
double measure(Run run, const Operands& operands)
{
    std::array<double, 15> runs{};
    for (double& r : runs)
        r = run(operands, 2000);
    std::sort(runs.begin(), runs.end());
    return runs[3];
}

double cyclesPerTick()
{
    std::array<double, 15> runs{};
    for (double& r : runs) {
        long n = 20000;
        const std::uint64_t start = ticks();
        asm volatile("xor %%eax, %%eax\n 1:\n .rept 100\n add $1, %%rax\n .endr\n dec %0\n jnz 1b\n"
                     : "+r"(n)
                     :
                     : "rax", "cc");
        r = static_cast<double>(ticks() - start) / (20000.0 * 100);
    }
    std::sort(runs.begin(), runs.end());
    return 1.0 / runs[3];
}

struct Case {
    const char* operation;
    const char* tiny; // what the subnormal case is
    Run latency, throughput, busy;
    Operands normal, subnormal;
};

} // namespace

int main()
{
    const double k = cyclesPerTick();
    const double fold = measure(foldOnly, floats(1.0f, 0.0f)) * k;
    const double fill = measure(fillOnly, floats(1.0f, 0.0f)) * k;
    const float sub = 0x1.8p-140f;          // a subnormal float
    const float subOdd = 0x1.2344p-140f;    // one whose products round
    const double subAsDouble = 0x1.8p-140;  // its value, a normal double
    const double subRounds = 0x1.23456789abcp-140;
#define MV_CASE(op, tiny, normal, subnormal) {#op, tiny, op##Latency, op##Throughput, op##Busy, normal, subnormal}
    const Case cases[] = {
        MV_CASE(mulps, "sub * 0.5 = sub", floats(1.5f, 0.75f), floats(sub, 0.5f)),
        MV_CASE(mulps, "sub * 0.7 = sub, rounded", floats(1.1f, 0.7f), floats(subOdd, 0.7f)),
        MV_CASE(mulps, "sub * 2^40 = normal", floats(1.5f, 0.75f), floats(sub, 0x1p40f)),
        MV_CASE(mulps, "normal * normal = sub", floats(1.5f, 0.75f), floats(0x1.234568p-100f, 0x1.7654p-40f)),
        MV_CASE(mulps, "normal * normal = 0", floats(1.5f, 0.75f), floats(0x1.234568p-100f, 0x1.7654p-60f)),
        MV_CASE(mulps, "sub * 0 = 0", floats(1.5f, 0.75f), floats(sub, 0.0f)),
        MV_CASE(mulss, "sub * 0.7 = sub, rounded", floats(1.1f, 0.7f), floats(subOdd, 0.7f)),
        MV_CASE(addps, "sub + sub = sub", floats(1.5f, 0.75f), floats(sub, sub)),
        MV_CASE(addps, "normal + normal = sub", floats(1.5f, 0.75f), floats(0x1.8p-126f, -0x1p-126f)),
        MV_CASE(addps, "sub + 1 = normal", floats(1.5f, 0.75f), floats(sub, 1.0f)),
        MV_CASE(subps, "sub - sub = sub", floats(1.5f, 0.75f), floats(sub, -sub)),
        MV_CASE(cmpltps, "sub < sub", floats(1.5f, 0.75f), floats(sub, subOdd)),
        MV_CASE(mulpd, "2^-140 * 0.7 (normal doubles)", doubles(1.1, 0.7), doubles(subRounds, 0.7)),
        MV_CASE(mulpd, "subnormal double * 0.7", doubles(1.1, 0.7), doubles(0x1.2345p-1040, 0.7)),
        MV_CASE(addpd, "2^-140 + 2^-140", doubles(1.5, 0.75), doubles(subAsDouble, subRounds)),
        MV_CASE(divpd, "2^-140 / 1.75", doubles(1.5, 1.75), doubles(subRounds, 1.75)),
        MV_CASE(cvtpd2ps, "to sub, exact", doubles(1.5, 0.0), doubles(subAsDouble, 0.0)),
        MV_CASE(cvtpd2ps, "to sub, rounded", doubles(1.1, 0.0), doubles(subRounds, 0.0)),
        MV_CASE(cvtpd2ps, "to 0, rounded", doubles(1.1, 0.0), doubles(0x1.2345p-160, 0.0)),
        MV_CASE(cvtsd2ss, "to sub, rounded", doubles(1.1, 0.0), doubles(subRounds, 0.0)),
        MV_CASE(cvtps2pd, "from sub", floats(1.5f, 0.0f), floats(subOdd, 0.0f)),
        MV_CASE(cvtss2sd, "from sub", floats(1.5f, 0.0f), floats(subOdd, 0.0f)),
        {"movss store", "sub", nullptr, storeThroughput, storeBusy, floats(1.5f, 0.0f), floats(subOdd, 0.0f)},
    };
#undef MV_CASE
    std::printf("core cycles per operation, normal / subnormal; %.3f core cycles per TSC tick\n", k);
    std::printf("(latency without the %.2f-cycle fold; busy over the %.2f cycles of the 64 additions alone)\n\n",
                fold, fill);
    std::printf("%-12s %-30s | %-13s | %-13s | %-13s\n", "operation", "subnormal case", "latency", "throughput",
                "busy");
    for (const Case& c : cases) {
        std::printf("%-12s %-30s |", c.operation, c.tiny);
        if (c.latency)
            std::printf(" %5.2f %5.2f  |", measure(c.latency, c.normal) * k - fold,
                        measure(c.latency, c.subnormal) * k - fold);
        else
            std::printf("      -       |");
        std::printf(" %5.2f %5.2f  |", measure(c.throughput, c.normal) * k, measure(c.throughput, c.subnormal) * k);
        std::printf(" %5.2f %5.2f\n", measure(c.busy, c.normal) * k - fill, measure(c.busy, c.subnormal) * k - fill);
    }
}
