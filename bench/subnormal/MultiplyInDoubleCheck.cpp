// Checks that multiplyInDouble gives the bits of the float multiplication,
// with each lane type of source/dsp/Lanes.h, in the pinned floating-point
// mode: for every float a against a table of b (zeros, subnormals, the
// ends of the range, infinities, quiet and signalling NaNs, and values whose
// products with ordinary ones underflow), and for random pairs, some of any
// bits and some whose products fall about the subnormal range.
//
//   morvanta-multiply-check [--quick] [--threads N]
//
// --quick takes every 4099th a and fewer random pairs (for an emulator).
// Where both operands are NaNs, which one's payload the product carries
// depends on the order in which the compiler puts the operands of the
// commutative multiplication, in float as in double; such pairs only need
// to give a NaN (the signal path's comparisons take every NaN as one value)
// and are counted apart. Prints the counts; exits 1 on any other difference.
#include "dsp/FloatingPointMode.h"
#include "dsp/Lanes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using morvanta::ScopedFloatingPointMode;
using morvanta::kernel::PairLane;
using morvanta::kernel::ScalarLane;

namespace {

float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> differing{0};
std::atomic<std::uint64_t> twoNaNs{0};

bool isNaN(float x) { return (bitsOf(x) & 0x7FFFFFFFu) > 0x7F800000u; }

void report(float a, float b, float expected, float got, const char* lane)
{
    if (isNaN(a) && isNaN(b) && isNaN(expected) && isNaN(got)) {
        twoNaNs.fetch_add(1);
        return;
    }
    if (differing.fetch_add(1) < 10)
        std::printf("%s: %08x * %08x: float %08x, in double %08x\n", lane, bitsOf(a), bitsOf(b), bitsOf(expected),
                    bitsOf(got));
}

// The pairs (a[i], b[i]) through both lane types.
void checkPairs(const float* a, const float* b, std::size_t n)
{
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const float as[2] = {a[i], a[i + 1]};
        const float bs[2] = {b[i], b[i + 1]};
        const PairLane::Float x = PairLane::fromFloats(as), y = PairLane::fromFloats(bs);
        const PairLane::Float product = x * y, inDouble = PairLane::multiplyInDouble(x, y);
        float expected[2], got[2];
        std::memcpy(expected, &product.v, sizeof expected);
        std::memcpy(got, &inDouble.v, sizeof got);
        for (int l = 0; l < 2; ++l)
            if (bitsOf(expected[l]) != bitsOf(got[l]))
                report(as[l], bs[l], expected[l], got[l], "PairLane");
    }
    for (std::size_t i = 0; i < n; ++i) {
        const float expected = a[i] * b[i];
        const float got = ScalarLane::multiplyInDouble(a[i], b[i]);
        if (bitsOf(expected) != bitsOf(got))
            report(a[i], b[i], expected, got, "ScalarLane");
    }
    checked.fetch_add(n);
}

// Every a with a stride, against b; part `part` of `parts`.
void checkAllA(float b, std::uint64_t stride, unsigned part, unsigned parts)
{
    const ScopedFloatingPointMode mode;
    constexpr std::size_t kBatch = 4096;
    std::vector<float> as(kBatch), bs(kBatch, b);
    const std::uint64_t total = (std::uint64_t{1} << 32) / stride;
    const std::uint64_t begin = total * part / parts, end = total * (part + 1) / parts;
    for (std::uint64_t k = begin; k < end;) {
        std::size_t n = 0;
        for (; n < kBatch && k < end; ++n, ++k)
            as[n] = fromBits(static_cast<std::uint32_t>(k * stride));
        checkPairs(as.data(), bs.data(), n);
    }
}

struct Random {
    std::uint64_t state;
    std::uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

// Random pairs: of any bits, or with exponents that put the exact product
// between 2^-156 and 2^-120.
void checkRandom(std::uint64_t pairs, std::uint64_t seed)
{
    const ScopedFloatingPointMode mode;
    constexpr std::size_t kBatch = 4096;
    std::vector<float> as(kBatch), bs(kBatch);
    Random random{seed};
    for (std::uint64_t done = 0; done < pairs; done += kBatch) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            std::uint32_t x = random.next(), y = random.next();
            if (i % 2 == 1) {
                // Biased exponents ea + eb - 254 = the product's exponent.
                const int exponent = -156 + static_cast<int>(random.next() % 37);
                const int ea = 1 + static_cast<int>(random.next() % 254);
                int eb = exponent + 254 - ea;
                if (eb < 0 || eb > 254)
                    eb = static_cast<int>(random.next() % 255);
                x = (x & 0x807FFFFFu) | (static_cast<std::uint32_t>(ea) << 23);
                y = (y & 0x807FFFFFu) | (static_cast<std::uint32_t>(eb) << 23);
            }
            as[i] = fromBits(x);
            bs[i] = fromBits(y);
        }
        checkPairs(as.data(), bs.data(), kBatch);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    unsigned threads = 4;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--threads N]\n", argv[0]);
            return 2;
        }
    }
    const std::uint32_t table[] = {
        0x00000000, 0x80000000, // zeros
        0x00000001, 0x80000001, 0x00000003, 0x00400000, 0x007FFFFF, 0x807FFFFF, 0x00123457, // subnormals
        0x00800000, 0x80800000, 0x00800001,                                                 // the least normals
        0x3F800000, 0xBF800000, 0x3F000000, 0x3F333333, 0x3FC00000, 0x40400000, 0x3F800001, 0x3F7FFFFF,
        0x4B000001, 0x1E000000,             // 2^-67: ordinary values times it underflow
        0x21B3A2C5, 0x0D800000, 0x33800000, // 2^-100, 2^-24
        0x7F7FFFFF, 0xFF7FFFFF, 0x7F000000, // the largest
        0x7F800000, 0xFF800000,             // infinities
        0x7FC00000, 0xFFC00000, 0x7FC12345, // quiet NaNs
        0x7F800001, 0xFF812345, 0x7FBFFFFF, // signalling NaNs
        0x5A5A5A5A, 0xA5A5A5A5, 0x12345678, 0x9E3779B9,
    };
    // In parts on as many threads; one after the other where the runtime has
    // no threads (mingw-w64's win32 thread model).
    const auto inParts = [&](auto work) {
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back(work, t);
        for (std::thread& w : workers)
            w.join();
#else
        for (unsigned t = 0; t < threads; ++t)
            work(t);
#endif
    };
    const std::uint64_t stride = quick ? 4099 : 1;
    for (const std::uint32_t b : table)
        inParts([&](unsigned t) { checkAllA(fromBits(b), stride, t, threads); });
    const std::uint64_t randomPairs = quick ? (std::uint64_t{1} << 24) : (std::uint64_t{1} << 31);
    inParts([&](unsigned t) { checkRandom(randomPairs / threads, 0x9E3779B97F4A7C15ULL + t); });
    std::printf("%llu pairs checked on each lane type: %llu differ; %llu of two NaNs give another NaN\n",
                static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(differing.load()),
                static_cast<unsigned long long>(twoNaNs.load()));
    return differing.load() == 0 ? 0 : 1;
}
