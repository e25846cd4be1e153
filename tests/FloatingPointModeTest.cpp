// The effect computes in its own floating-point mode: a host's flush-to-zero,
// denormals-are-zero or rounding mode changes no result, and the host's mode
// is given back.
#include "dsp/ChannelProcessor.h"
#include "support/PluginFixture.h"
#include "support/TestSignals.h"
#include "windows/Observations.h"
#include "windows/Scenario.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <vector>

namespace {

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
constexpr unsigned kRoundTowardZero = 0x6000;
constexpr unsigned kRoundUp = 0x4000;

// Tiny input so that states and results are subnormal.
std::vector<float> tinyInput() { return noise(2000, 21, 1e-36f); }

std::vector<float> render(unsigned callerMode, unsigned* modeAfter, float oversample)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.setParameter(0, 0.0f);
    effect.setParameter(4, 0.0f);
    effect.setParameter(5, oversample);
    const std::vector<float> input = tinyInput();
    const float* second = input.data() + 1000;
    std::vector<float> replaced(2000), added(2000, 1e-39f);

    const unsigned saved = _mm_getcsr();
    _mm_setcsr(callerMode);
    effect.processStereo(true, input.data(), second, replaced.data(), replaced.data() + 1000, 1000);
    effect.processStereo(false, second, input.data(), added.data(), added.data() + 1000, 1000);
    *modeAfter = _mm_getcsr();
    _mm_setcsr(saved);
    replaced.insert(replaced.end(), added.begin(), added.end());
    return replaced;
}

TEST(FloatingPointMode, HostModeChangesNoResultAndIsRestored)
{
    unsigned after = 0;
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<float> reference = render(0x1F80, &after, oversample);
        for (unsigned mode : {0x1F80u | kFlushToZero | kDenormalsAreZero, 0x1F80u | kRoundTowardZero,
                              0x1F80u | kFlushToZero, 0x1F80u | kDenormalsAreZero}) {
            EXPECT_EQ(bitsOf(render(mode, &after, oversample)), bitsOf(reference)) << std::hex << mode;
            EXPECT_EQ(after & ~0x3Fu, mode) << std::hex << mode; // status flags aside
        }
    }
}

// Makes every call of the host scenario in one MXCSR mode and counts the
// calls after which the effect left another mode (status flags aside).
class MxcsrGuard : public CallGuard {
public:
    explicit MxcsrGuard(unsigned mode) : mode(mode) {}
    void before() override
    {
        own = _mm_getcsr();
        _mm_setcsr(mode);
    }
    void after() override
    {
        changed += (_mm_getcsr() & ~0x3Fu) != mode;
        _mm_setcsr(own);
    }
    const unsigned mode;
    unsigned own = 0;
    int changed = 0;
};

// The whole host scenario (creation, record, texts over a table of raw
// values, both paths in irregular blocks with parameter changes, the worked
// examples, every block length, a long random stream) with the host's mode
// set before every call, against the same scenario in the default mode.
TEST(FloatingPointMode, HostModeAtEveryCallChangesNothingAndIsRestored)
{
    const vst2::EntryPoint entry = builtPlugin().exported("main");
    ASSERT_NE(entry, nullptr);
    CallGuard plain;
    const Observations expected = runScenario(entry, plain);
    for (unsigned mode : {0x1F80u | kFlushToZero, 0x1F80u | kDenormalsAreZero,
                          0x1F80u | kFlushToZero | kDenormalsAreZero, 0x1F80u | kRoundTowardZero,
                          0x1F80u | kRoundUp}) {
        MxcsrGuard guard(mode);
        const std::vector<CheckResult> results = compare(expected, runScenario(entry, guard));
        for (const CheckResult& result : results)
            EXPECT_TRUE(result.passed()) << std::hex << mode << std::dec << ": " << result.check << ": " << result.differing
                                         << " of " << result.compared << " differ"
                                         << (result.details.empty() ? "" : ", " + result.details.front());
        EXPECT_EQ(guard.changed, 0) << std::hex << mode << std::dec << ": calls that left another mode";
    }
}

// Without the guard the same material does come out different.
TEST(FloatingPointMode, FixtureIsSensitiveToFlushToZero)
{
    const std::vector<float> input = tinyInput();
    ProgramRecord record;
    record.setValue(0, 0.0f);
    record.setValue(4, 0.0f);
    std::vector<float> plain(input.size()), flushed(input.size());
    ChannelProcessor a, b;
    a.processBlock(true, input.data(), plain.data(), 2000, record, 44100.0f);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(0x1F80 | kFlushToZero | kDenormalsAreZero);
    b.processBlock(true, input.data(), flushed.data(), 2000, record, 44100.0f);
    _mm_setcsr(saved);
    EXPECT_NE(bitsOf(plain), bitsOf(flushed));
}

} // namespace
