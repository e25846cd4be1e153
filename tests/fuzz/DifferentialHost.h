// What the differential fuzzers of the VST3, CLAP and LV2 entry points
// share. Each drives two instances with the same host actions: one gets them
// as a hostile or broken host makes them (short, empty, failing or
// overlong reads, junk events, out-of-range values, lying counts, calls out
// of order), the other in clean form, and after every call both must give
// the same output bits, values and saved states.
#pragma once

#include "presets/ProgramState.h"
#include "support/SameSamples.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char* what, long detail = 0)
{
    std::fprintf(stderr, "invariant broken: %s (%ld)\n", what, detail);
    std::abort();
}

inline float anyFloat(FuzzedDataProvider& data) { return std::bit_cast<float>(data.ConsumeIntegral<std::uint32_t>()); }
inline double anyDouble(FuzzedDataProvider& data)
{
    return std::bit_cast<double>(data.ConsumeIntegral<std::uint64_t>());
}

// A parameter value as a format with values from 0 to 1 gets it: mostly in
// range, sometimes any bits.
inline double normalizedValue(FuzzedDataProvider& data)
{
    switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return anyDouble(data);
    case 1:
        return data.ConsumeFloatingPointInRange(-4.0, 5.0);
    default:
        return data.ConsumeProbability<double>();
    }
}

// A sample rate: mostly ordinary, sometimes tiny, huge, negative or no number.
inline double sampleRate(FuzzedDataProvider& data)
{
    static constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 8000.0, 1.0,   0.99999999, 1e-45,
                                        4e-38,   0.5,     0.0,     -1.0,   NAN,   INFINITY,   1e300};
    if (data.ConsumeIntegralInRange(0, 9) == 0)
        return anyDouble(data);
    return kRates[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kRates) - 1)];
}

// Whether every format must take this rate: 1 Hz up to the largest float.
inline bool takenRate(double rate) { return rate >= 1.0 && rate <= 3.4028234663852886e38; }

// Whether outputs must be finite at this rate: one a host runs at.
inline bool ordinaryRate(double rate) { return rate >= 8000.0 && rate <= 768000.0; }

// Input samples: a short pattern repeated, bounded (|x| <= 4) or any bits.
struct Signal {
    std::vector<float> left, right;
    bool bounded = true;

    Signal(FuzzedDataProvider& data, std::size_t frames)
    {
        const bool anyBits = data.ConsumeIntegralInRange(0, 7) == 0;
        bounded = !anyBits;
        for (std::vector<float>* channel : {&left, &right}) {
            std::vector<float> pattern;
            const std::size_t given = data.ConsumeIntegralInRange<std::size_t>(1, 8);
            for (std::size_t i = 0; i < given; ++i)
                pattern.push_back(anyBits ? anyFloat(data) : data.ConsumeFloatingPointInRange(-4.0f, 4.0f));
            channel->resize(std::max<std::size_t>(frames, 1));
            for (std::size_t i = 0; i < channel->size(); ++i)
                (*channel)[i] = pattern[i % pattern.size()];
        }
    }
};

inline void sameBits(const float* a, const float* b, std::size_t n, const char* what)
{
    if (!sameSamples(a, b, n))
        fail(what, static_cast<long>(n));
}

inline void finite(const float* samples, std::size_t n, const char* what)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
            fail(what, static_cast<long>(i));
}

// The bytes a hostile host's state stream holds and how it answers reads:
// each read gives a scripted amount (a short read, 0 for an end that comes
// early, -1, or more than was asked). It records what it delivered and
// whether it broke (answered -1 or more than asked), so the answer the load
// must give is known: refused when it broke, else what the state format
// makes of the bytes delivered.
class HostileStream {
public:
    HostileStream(FuzzedDataProvider& data, const std::vector<std::uint8_t>& bytes) : bytes(bytes)
    {
        const int answers = data.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < answers; ++i)
            script.push_back(data.ConsumeIntegralInRange<std::int64_t>(-2, 90));
    }

    // One read of up to size bytes into buffer; the answer the host gives.
    std::int64_t read(void* buffer, std::int64_t size)
    {
        std::int64_t amount = size;
        if (calls < script.size())
            amount = script[calls];
        ++calls;
        if (amount == -2) // more than asked
            return broke = true, size + 1;
        if (amount < 0)
            return broke = true, -1;
        amount = std::min({amount, size, static_cast<std::int64_t>(bytes.size() - at)});
        if (amount > 0 && buffer)
            std::memcpy(buffer, bytes.data() + at, static_cast<std::size_t>(amount));
        at += static_cast<std::size_t>(amount);
        return amount;
    }

    // Whether the load must succeed, and with which canonical bytes. With
    // breakEnds a broken read counts as the stream's end (VST3's reader
    // stops there), otherwise it refuses the load (CLAP's).
    bool expected(std::vector<std::uint8_t>& canonical, bool breakEnds = false) const
    {
        if (broke && !breakEnds)
            return false;
        StereoEngine oracle;
        if (!loadProgramState(oracle, bytes.data(), at))
            return false;
        canonical = saveProgramState(oracle);
        return true;
    }

    bool broken() const { return broke; }

private:
    std::vector<std::uint8_t> bytes;
    std::vector<std::int64_t> script;
    std::size_t calls = 0;
    std::size_t at = 0;
    bool broke = false;
};

// State bytes: a program file of this effect with values of any bits, and
// sometimes a byte changed, cut or added, or plain bytes.
inline std::vector<std::uint8_t> stateBytes(FuzzedDataProvider& data)
{
    if (data.ConsumeIntegralInRange(0, 5) == 0) {
        const std::string raw = data.ConsumeRandomLengthString(120);
        return {raw.begin(), raw.end()};
    }
    StereoEngine source;
    for (int i = 0; i < kNumParameters; ++i)
        source.setParameter(i, data.ConsumeBool() ? data.ConsumeProbability<float>() : anyFloat(data));
    source.program().setName(data.ConsumeRandomLengthString(30).c_str());
    std::vector<std::uint8_t> bytes = saveProgramState(source);
    switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
        bytes[data.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1)] = data.ConsumeIntegral<std::uint8_t>();
        break;
    case 1:
        bytes.resize(data.ConsumeIntegralInRange<std::size_t>(0, bytes.size()));
        break;
    case 2:
        bytes.push_back(data.ConsumeIntegral<std::uint8_t>());
        break;
    default:
        break;
    }
    return bytes;
}

// Whether a saved state's values are all in [0, 1], as the formats with
// values from 0 to 1 keep them.
inline bool valuesInRange(const std::vector<std::uint8_t>& state)
{
    if (state.size() != kProgramStateSize)
        return false;
    for (int i = 0; i < kNumParameters; ++i) {
        const std::size_t at = 56 + 4 * static_cast<std::size_t>(i);
        const float v = std::bit_cast<float>(std::uint32_t{state[at]} << 24 | std::uint32_t{state[at + 1]} << 16 |
                                             std::uint32_t{state[at + 2]} << 8 | state[at + 3]);
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    }
    return true;
}

// A text a plug-in wrote into a buffer of capacity bytes, filled with
// kFill beforehand: terminated within the capacity, nothing written past it.
inline constexpr unsigned char kFill = 0xA5;
inline void checkText(const char* buffer, std::size_t capacity, std::size_t size, bool written)
{
    for (std::size_t i = capacity; i < size; ++i)
        if (static_cast<unsigned char>(buffer[i]) != kFill)
            fail("a text was written past its capacity", static_cast<long>(capacity));
    if (written && capacity > 0 && !std::memchr(buffer, '\0', capacity))
        fail("a text is not terminated within its capacity", static_cast<long>(capacity));
}

} // namespace fuzz
