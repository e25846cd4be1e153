// Checks computations of the Drive curve against the one the engine runs,
// static_cast<float>(std::pow(2.0, e)), on every float raw value of a range
// of bit patterns, and times them. Runs in the engine's pinned
// floating-point mode.
//
// usage: morvanta-curve-check exhaustive [FIRST LAST]
//          every bit pattern from FIRST to LAST (hexadecimal, both
//          included; 0 to 3f800000, the floats of [0, 1], by default)
//        morvanta-curve-check time
//          nanoseconds per call of each computation, and of the curve
//          cache's settings with Drive values it has met or not
#include "dsp/CurveCache.h"
#include "dsp/FloatingPointMode.h"
#include "dsp/ParameterCurves.h"
#include "dsp/TabledExp2.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using morvanta::driveFactor;

double driveExponent(float raw)
{
    return morvanta::exponentialCurveExponent(raw, morvanta::kDriveCentre, morvanta::kDriveScale);
}

[[gnu::noinline]] float byPow(float raw) { return driveFactor(raw); }
[[gnu::noinline]] float byExp2(float raw) { return static_cast<float>(std::exp2(driveExponent(raw))); }
[[gnu::noinline]] float byTable(float raw) { return morvanta::driveFactorTabled(raw); }

struct Candidate {
    const char* name;
    float (*curve)(float);
};
// The curve cache's Drive factor, as the engine takes it for a new value:
// the memo's entries are replaced all along.
[[gnu::noinline]] float byCache(float raw)
{
    static morvanta::CurveCache cache;
    static morvanta::ProgramRecord record;
    record.setValue(morvanta::kDrive, raw);
    return cache.settings(record, 44100.0f).drive;
}

const Candidate kCandidates[] = {{"exp2", byExp2}, {"tabled", byTable}, {"cache", byCache}};
constexpr int kCandidateCount = 3;
constexpr int kListed = 20; // differing values printed per candidate

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int exhaustive(std::uint32_t first, std::uint32_t last)
{
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t differing[kCandidateCount] = {};
    std::uint64_t fallbacks = 0;
    {
        const morvanta::ScopedFloatingPointMode mode;
        for (std::uint64_t pattern = first; pattern <= last; ++pattern) {
            const float raw = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
            const std::uint32_t expected = bits(driveFactor(raw));
            for (int c = 0; c < kCandidateCount; ++c) {
                const std::uint32_t got = bits(kCandidates[c].curve(raw));
                if (got != expected && differing[c]++ < kListed)
                    std::printf("differs %s raw 0x%08x (%.9g): pow 0x%08x (%.9g), %s 0x%08x (%.9g)\n",
                                kCandidates[c].name, static_cast<unsigned>(pattern), raw,
                                static_cast<unsigned>(expected), std::bit_cast<float>(expected),
                                kCandidates[c].name, static_cast<unsigned>(got), std::bit_cast<float>(got));
            }
            double y;
            fallbacks += !morvanta::tabledExp2Decides(driveExponent(raw), y);
        }
    }
    std::printf("values %llu\n", static_cast<unsigned long long>(std::uint64_t{last} - first + 1));
    for (int c = 0; c < kCandidateCount; ++c)
        std::printf("count %s %llu\n", kCandidates[c].name, static_cast<unsigned long long>(differing[c]));
    std::printf("fallbacks tabled %llu\n", static_cast<unsigned long long>(fallbacks));
    std::printf("seconds %.1f\n", secondsSince(start));
    return 0;
}

// The best of several runs, in nanoseconds per call.
template <class Run>
double nanoseconds(long calls, Run run)
{
    double best = 1e30;
    for (int repeat = 0; repeat < 7; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, secondsSince(start) * 1e9 / static_cast<double>(calls));
    }
    return best;
}

// A result feeds the next raw value, in [0.25, 0.5), so that each call
// waits for the one before.
double dependent(float (*curve)(float))
{
    constexpr long kCalls = 1 << 21;
    volatile float sink = 0.0f;
    return nanoseconds(kCalls, [&] {
        float raw = 0.3f;
        for (long i = 0; i < kCalls; ++i)
            raw = std::bit_cast<float>((bits(curve(raw)) & 0x007FFFFFu) | 0x3E800000u);
        sink = raw;
    });
}

// Values spread over [0, 1], each call free of the others.
double independent(float (*curve)(float), const std::vector<float>& raws, std::vector<float>& out)
{
    constexpr int kRounds = 512;
    return nanoseconds(static_cast<long>(raws.size()) * kRounds, [&] {
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t i = 0; i < raws.size(); ++i)
                out[i] = curve(raws[i]);
    });
}

// CurveCache::settings with a new Drive value each call: values the memo
// holds, a ramp whose values it partly holds, or values met once.
double cacheCall(const std::vector<float>& drives)
{
    morvanta::CurveCache cache;
    morvanta::ProgramRecord record;
    volatile float sink = 0.0f;
    constexpr int kRounds = 256;
    return nanoseconds(static_cast<long>(drives.size()) * kRounds, [&] {
        for (int round = 0; round < kRounds; ++round)
            for (float drive : drives) {
                record.setValue(morvanta::kDrive, drive);
                sink = cache.settings(record, 44100.0f).drive;
            }
    });
}

// The memo alone, with values it holds.
double memoHit(const std::vector<float>& drives)
{
    morvanta::CurveMemo memo;
    volatile float sink = 0.0f;
    constexpr int kRounds = 256;
    return nanoseconds(static_cast<long>(drives.size()) * kRounds, [&] {
        float sum = 0.0f;
        for (int round = 0; round < kRounds; ++round)
            for (float drive : drives) {
                if (const float* found = memo.find(bits(drive))) {
                    sum += *found;
                } else {
                    const float computed = byPow(drive);
                    memo.insert(bits(drive), computed);
                    sum += computed;
                }
            }
        sink = sum;
    });
}

int time()
{
    const morvanta::ScopedFloatingPointMode mode;
    std::vector<float> raws(4096);
    std::uint32_t state = 28;
    for (float& raw : raws) {
        state = state * 1664525u + 1013904223u;
        raw = static_cast<float>(state >> 8) * 0x1p-24f;
    }
    std::vector<float> out(raws.size());
    const Candidate all[] = {{"pow", byPow}, kCandidates[0], kCandidates[1]};
    std::printf("%-8s %16s %16s\n", "curve", "dependent ns", "independent ns");
    for (const Candidate& c : all)
        std::printf("%-8s %16.2f %16.2f\n", c.name, dependent(c.curve), independent(c.curve, raws, out));

    std::vector<float> ramp;
    for (int k = 0; k < 64; ++k)
        ramp.push_back(0.3f + 0.4f * static_cast<float>(k) / 64);
    // Two values in turn, which any two entries of the memo hold.
    std::vector<float> alternating;
    for (int k = 0; k < 32; ++k)
        alternating.push_back(k % 2 == 0 ? 0.3f : 0.7f);
    std::vector<float> same(64, 0.3f);
    // 4096 values each met once a round: more than the memo holds.
    std::printf("CurveCache::settings, ns per call: Drive unchanged %.2f, two values in turn %.2f, the bench's "
                "ramp of 64 values %.2f, values met once %.2f\n",
                cacheCall(same), cacheCall(alternating), cacheCall(ramp), cacheCall(raws));
    std::printf("CurveMemo::find, ns per call, two values in turn: %.2f\n", memoHit(alternating));
    return 0;
}

bool parse(const char* text, std::uint32_t& value)
{
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || parsed > 0xFFFFFFFFul)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "time") == 0 && argc == 2)
        return time();
    if (argc >= 2 && std::strcmp(argv[1], "exhaustive") == 0) {
        std::uint32_t first = 0;
        std::uint32_t last = 0x3F800000u;
        if (argc == 2 || (argc == 4 && parse(argv[2], first) && parse(argv[3], last) && first <= last))
            return exhaustive(first, last);
    }
    std::fputs("usage: morvanta-curve-check exhaustive [FIRST LAST] | time\n", stderr);
    return 2;
}
