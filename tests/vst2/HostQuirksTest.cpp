// Calls real hosts are known to make out of the usual order; each has a
// defined result, checked against the scalar model, on both paths.
#include "model/ScalarModel.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A hosted effect beside the model of its two channels.
struct Rig {
    // The values go to the effect and to raw alike. The three not set here rely on raw's initial
    // values being the effect's own defaults.
    explicit Rig(float oversample) : effect(builtPlugin())
    {
        effect.setParameter(0, 0.55f);
        effect.setParameter(2, 0.7f);
        effect.setParameter(5, oversample);
        raw[0] = 0.55f;
        raw[2] = 0.7f;
        raw[5] = oversample;
    }

    // One block through both; the results must agree bit for bit.
    void block(bool replacing, int frames, unsigned seed, bool inPlace = false)
    {
        // Vectors cannot have a negative size, so -512 frames gives empty buffers, yet the effect
        // and the model still receive -512 itself.
        const std::size_t n = frames > 0 ? static_cast<std::size_t>(frames) : 0;
        const std::vector<float> inLeft = noise(n, seed), inRight = noise(n, seed + 1);
        // Outputs start as noise, not silence, and the expected buffers are copies of them, so the
        // adding path is checked for what was there before. In place, the output starts as the
        // input.
        std::vector<float> outLeft = inPlace ? inLeft : noise(n, seed + 2, 0.5f);
        std::vector<float> outRight = inPlace ? inRight : noise(n, seed + 3, 0.5f);
        std::vector<float> wantLeft = outLeft, wantRight = outRight;
        if (inPlace)
            effect.processStereo(replacing, outLeft.data(), outRight.data(), outLeft.data(), outRight.data(), frames);
        else
            effect.processStereo(replacing, inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), frames);
        // The model reads the untouched input copies, so it sees the original samples even when
        // the effect has overwritten its own input.
        modelBlock(left, replacing, inLeft.data(), wantLeft.data(), frames, raw, rate);
        modelBlock(right, replacing, inRight.data(), wantRight.data(), frames, raw, rate);
        EXPECT_EQ(firstDifference(outLeft, wantLeft), -1) << "block of " << frames;
        EXPECT_EQ(firstDifference(outRight, wantRight), -1) << "block of " << frames;
    }

    // Switching off clears the effect's state, so the model's two channels are reset with it to
    // keep later blocks comparable.
    void switchOff()
    {
        EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 0), 0);
        modelReset(left);
        modelReset(right);
    }

    vst2::HostedEffect effect;
    ModelChannel left, right;
    float raw[6] = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f};
    // The rate the effect uses until a host sets one; a quirk that changes the effect's rate must
    // change this too.
    float rate = 44100.0f;
};

struct Quirk {
    const char* name;
    std::function<void(Rig&)> run;
};

const Quirk kQuirks[] = {
    {"effOpen twice",
     [](Rig& r) {
         EXPECT_EQ(r.effect.dispatch(effOpen), 0);
         EXPECT_EQ(r.effect.dispatch(effOpen), 0);
         r.block(true, 300, 1);
     }},
    {"processing before the first switch-on",
     [](Rig& r) {
         // No effMainsChanged has been sent yet. The second block continues from the first one's
         // state, since switching on does not reset the model.
         r.block(true, 300, 2);
         r.effect.dispatch(effMainsChanged, 0, 1);
         r.block(true, 300, 3);
     }},
    {"processing after switching off",
     [](Rig& r) {
         r.block(true, 300, 4);
         r.switchOff();
         r.block(false, 300, 5);
     }},
    {"switching off twice",
     [](Rig& r) {
         r.block(true, 300, 6);
         r.switchOff();
         r.switchOff();
         r.effect.dispatch(effMainsChanged, 0, 1);
         r.block(true, 300, 7);
     }},
    {"blocks longer than the announced block size",
     [](Rig& r) {
         // 64 is announced but 5000 frames follow, so the announced size must not limit a block.
         r.effect.dispatch(effSetBlockSize, 0, 64);
         r.block(true, 5000, 8);
         r.block(false, 4097, 9);
     }},
    {"sample rate changed between blocks",
     [](Rig& r) {
         // The model is not reset between rates, so filter and LFO state must carry over a rate
         // change.
         for (float rate : {48000.0f, 96000.0f, 22050.0f, 192000.0f}) {
             r.effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
             r.rate = rate;
             r.block(true, 700, static_cast<unsigned>(rate));
         }
     }},
    {"blocks of zero and negative length",
     [](Rig& r) {
         r.block(true, 100, 10);
         for (int frames : {0, -1, -512})
             for (bool replacing : {true, false})
                 r.block(replacing, frames, 11);
         // This block matches only if the empty ones moved no state.
         r.block(true, 100, 12);
     }},
    {"inputs and outputs the same buffers",
     [](Rig& r) {
         r.block(true, 1500, 13, true);
         r.block(false, 700, 14, true);
     }},
};

// The parameter is the raw value of parameter 5, which selects the direct or the oversampled path.
class HostQuirks : public testing::TestWithParam<float> {};

TEST_P(HostQuirks, EachHasADefinedResult)
{
    for (const Quirk& quirk : kQuirks) {
        SCOPED_TRACE(quirk.name);
        // A new rig for each quirk keeps the state one leaves behind out of the next.
        Rig rig(GetParam());
        quirk.run(rig);
    }
}

TEST_P(HostQuirks, CloseWithoutOpenAndBothChannelsFromOneBuffer)
{
    vst2::EntryPoint entry = builtPlugin().entryPoint();
    // Used without the wrapper, so that effClose is the first and only dispatcher call this effect
    // gets.
    AEffect* effect = entry(vst2::minimalHostCallback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);

    // A mono source fed to both inputs.
    Rig rig(GetParam());
    const std::vector<float> mono = noise(600, 20);
    std::vector<float> outLeft(600), outRight(600), wantLeft(600), wantRight(600);
    // Both inputs point to the same samples, but each channel has its own state and is checked
    // against its own model.
    rig.effect.processStereo(true, mono.data(), mono.data(), outLeft.data(), outRight.data(), 600);
    modelBlock(rig.left, true, mono.data(), wantLeft.data(), 600, rig.raw, rig.rate);
    modelBlock(rig.right, true, mono.data(), wantRight.data(), 600, rig.raw, rig.rate);
    EXPECT_EQ(firstDifference(outLeft, wantLeft), -1);
    EXPECT_EQ(firstDifference(outRight, wantRight), -1);
}

INSTANTIATE_TEST_SUITE_P(Paths, HostQuirks, testing::Values(0.0f, 1.0f),
                         [](const auto& info) { return info.param < 0.5f ? "direct" : "oversampled"; });

} // namespace
