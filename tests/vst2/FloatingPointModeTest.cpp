// The effect computes in its own floating-point mode: a host's flush-to-zero,
// denormals-are-zero or rounding mode changes no result, and the host's mode
// is given back.
#include "dsp/ChannelProcessor.h"
#include "support/HostFloatingPointMode.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"
#include "windows/Observations.h"
#include "windows/Scenario.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using host_fp::Word;

// Tiny input so that states and results are subnormal.
std::vector<float> tinyInput() { return noise(2000, 21, 1e-36f); }

// Renders with callerMode written as the caller's mode; gives the mode in
// force for the calls (what the register holds once callerMode is written)
// and the one after them.
std::vector<float> render(Word callerMode, Word* modeSet, Word* modeAfter, float oversample)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.setParameter(0, 0.0f);
    effect.setParameter(4, 0.0f);
    effect.setParameter(5, oversample);
    const std::vector<float> input = tinyInput();
    const float* second = input.data() + 1000;
    std::vector<float> replaced(2000), added(2000, 1e-39f);

    const Word saved = host_fp::read();
    host_fp::write(callerMode);
    *modeSet = host_fp::read();
    effect.processStereo(true, input.data(), second, replaced.data(), replaced.data() + 1000, 1000);
    effect.processStereo(false, second, input.data(), added.data(), added.data() + 1000, 1000);
    *modeAfter = host_fp::read();
    host_fp::write(saved);
    replaced.insert(replaced.end(), added.begin(), added.end());
    return replaced;
}

TEST(FloatingPointMode, HostModeChangesNoResultAndIsRestored)
{
    Word set = 0, after = 0;
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<float> reference = render(host_fp::kIeeeDefault, &set, &after, oversample);
        for (const HostFloatingPointMode& mode : host_fp::kHostModes) {
            EXPECT_EQ(firstDifference(render(static_cast<Word>(mode.value), &set, &after, oversample), reference), -1)
                << mode.name;
            // The mode given back is the one set (a processor may lack a
            // feature whose bit the host set), status flags aside.
            EXPECT_EQ(host_fp::control(after), host_fp::control(set)) << mode.name;
        }
    }
}

// A host makes the effect in its own mode too, and all it works out when it
// is made (the cached curves and coefficients at the default values and
// rate) is worked out in the effect's mode: from the entry point on, every
// call in the host's mode, at the defaults, on material at full scale. Near
// each channel's end a NaN with a payload of its own comes in, which the
// effect passes on and a mode that gives the default NaN instead (the
// FPCR's DN on ARM) would not.
std::vector<float> renderMadeIn(Word callerMode, float oversample)
{
    std::vector<float> input = noise(4000, 33);
    input[1990] = std::bit_cast<float>(0xFFC12345u);
    input[3995] = std::bit_cast<float>(0x7F854321u); // signalling
    std::vector<float> output(4000);
    const Word saved = host_fp::read();
    host_fp::write(callerMode);
    {
        vst2::HostedEffect effect(builtPlugin());
        effect.setParameter(5, oversample);
        effect.processStereo(true, input.data(), input.data() + 2000, output.data(), output.data() + 2000, 2000);
    }
    host_fp::write(saved);
    return output;
}

TEST(FloatingPointMode, EffectMadeInTheHostModeGivesTheSameResults)
{
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<float> reference = renderMadeIn(host_fp::kIeeeDefault, oversample);
        for (const HostFloatingPointMode& mode : host_fp::kHostModes)
            EXPECT_EQ(firstDifference(renderMadeIn(static_cast<Word>(mode.value), oversample), reference), -1)
                << mode.name << (oversample < 0.5f ? ", direct" : ", oversampled");
    }
}

// Makes every call of the host scenario in one host mode and counts the
// calls after which the effect left another mode (status flags aside).
class HostModeGuard : public CallGuard {
public:
    explicit HostModeGuard(Word mode) : mode(mode) {}
    void before() override
    {
        own = host_fp::read();
        host_fp::write(mode);
        set = host_fp::read();
    }
    void after() override
    {
        changed += host_fp::control(host_fp::read()) != host_fp::control(set);
        host_fp::write(own);
    }
    const Word mode;
    Word own = 0, set = 0;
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
    for (const HostFloatingPointMode& mode : host_fp::kHostModes) {
        HostModeGuard guard(static_cast<Word>(mode.value));
        const std::vector<CheckResult> results = compare(expected, runScenario(entry, guard));
        for (const CheckResult& result : results)
            EXPECT_TRUE(result.passed()) << mode.name << ": " << result.check << ": " << result.differing << " of "
                                         << result.compared << " differ"
                                         << (result.details.empty() ? "" : ", " + result.details.front());
        EXPECT_EQ(guard.changed, 0) << mode.name << ": calls that left another mode";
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
    const Word saved = host_fp::read();
    host_fp::write(host_fp::kFlushing);
    b.processBlock(true, input.data(), flushed.data(), 2000, record, 44100.0f);
    host_fp::write(saved);
    EXPECT_NE(bitsOf(plain), bitsOf(flushed));
}

} // namespace
