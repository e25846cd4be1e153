// The effect computes in its own floating-point mode: a host's flush-to-zero,
// denormals-are-zero or rounding mode changes no result, and the host's mode
// is given back.
#include "dsp/ChannelProcessor.h"
#include "support/HostFloatingPointMode.h"
#include "support/PluginFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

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
    HostedEffect effect(builtPlugin());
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
            EXPECT_EQ(bitsOf(render(static_cast<Word>(mode.value), &set, &after, oversample)), bitsOf(reference))
                << mode.name;
            // The mode given back is the one set (a processor may lack a
            // feature whose bit the host set), status flags aside.
            EXPECT_EQ(host_fp::control(after), host_fp::control(set)) << mode.name;
        }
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
