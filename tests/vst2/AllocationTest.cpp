// The audio path allocates nothing, whatever the block length or path.
#include "support/AllocationCounter.h"
#include "support/PluginFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Allocation, ProcessingAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    vst2::HostedEffect effect(builtPlugin());
    std::vector<float> left = noise(5000, 1), right = noise(5000, 2);
    std::vector<float> outLeft(5000), outRight(5000);

    for (float oversample : {0.0f, 1.0f}) {
        effect.setParameter(5, oversample);
        // Counting starts after the buffers, the effect and the parameter switch, so only the
        // calls below are held to zero, for each oversample setting separately.
        AllocationCounter allocations;
        // Lengths run from a single frame to the buffers' full 5000, with 1024 approached from
        // both sides.
        for (VstInt32 frames : {1, 64, 1023, 1024, 1025, 5000}) {
            effect.processStereo(true, left.data(), right.data(), outLeft.data(), outRight.data(), frames);
            effect.processStereo(false, left.data(), right.data(), outLeft.data(), outRight.data(), frames);
            effect.setParameter(0, 0.8f);
            // Switching the effect off and on again lies inside the counted stretch, so suspend
            // and resume must not allocate either.
            effect.dispatch(effMainsChanged, 0, 0);
            effect.dispatch(effMainsChanged, 0, 1);
        }
        EXPECT_EQ(allocations.count(), 0) << "oversample " << oversample;
    }
}

TEST(Allocation, CounterSeesTheLibrarysAllocations)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    // The counter has to exist before the effect does. Without this check, a counter blind to the
    // library would let the zero above pass.
    AllocationCounter allocations;
    vst2::HostedEffect effect(builtPlugin());
    EXPECT_GE(allocations.count(), 1); // the effect, which holds its engine
}

} // namespace
