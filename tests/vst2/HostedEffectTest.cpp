// The effect as a host sees it: loaded with dlopen, created through the
// exported entry point, driven only through the AEffect record.
#include "model/ScalarModel.h"
#include "support/AllocationCounter.h"
#include "support/ProgramFile.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {


// The built library is loaded and driven as a host would drive it, and what it renders is compared
// bit for bit with a scalar model. The model channels keep state just as the effect does, so a
// test must feed both the same blocks in the same order and reset both together. The callbacks
// here stand for different hosts: this one answers 0 to the version query, which makes the entry
// point refuse. Other tests cover memory use at creation, the fields of the record, parameters,
// the program name and careless calls.
VstIntPtr versionZeroHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 0 : 1;
}

// The callback is a plain function pointer and cannot carry state, so the count is global and a
// test sets it to 0 before creating its effect.
int hostCalls = 0;
VstIntPtr countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    ++hostCalls;
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Stereo {
    std::vector<float> left, right;
};

// The output comes in by value, so the caller's prefilled buffers stay as they were and can still
// be used to work out the expected sum.
Stereo run(const vst2::HostedEffect& effect, bool replacing, const Stereo& input, Stereo output)
{
    effect.processStereo(replacing, input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                         static_cast<VstInt32>(input.left.size()));
    return output;
}

Stereo silence(std::size_t n) { return {std::vector<float>(n), std::vector<float>(n)}; }

// Moves the channel's state on by one block, so it has to be called once for each block the effect
// renders, in the same order.
std::vector<float> modelRun(ModelChannel& channel, const std::vector<float>& input, const float raw[6],
                            float rate)
{
    std::vector<float> output(input.size());
    modelBlock(channel, true, input.data(), output.data(), static_cast<int>(input.size()), raw, rate);
    return output;
}

std::string programName(const vst2::HostedEffect& effect)
{
    char buffer[64];
    // With this fill a call that writes nothing cannot pass for an empty name.
    std::memset(buffer, '#', sizeof buffer);
    effect.dispatch(effGetProgramName, 0, 0, buffer);
    return buffer;
}

TEST(EntryPoint, BothNamesReachTheSameFunction)
{
    ASSERT_NO_THROW(builtPlugin());
    ASSERT_NE(builtPlugin().exported("VSTPluginMain"), nullptr);
    EXPECT_EQ(builtPlugin().exported("main"), builtPlugin().exported("VSTPluginMain"));
}

TEST(EntryPoint, AsksTheHostVersionOnceAndNothingElse)
{
    // Reset before the effect is made, because the one expected call happens during creation.
    hostCalls = 0;
    vst2::HostedEffect effect(builtPlugin(), countingHost);
    Stereo input{noise(256, 1), noise(256, 2)};
    run(effect, true, input, silence(256));
    effect.dispatch(effMainsChanged, 0, 1);
    effect.setParameter(0, 0.5f);
    EXPECT_EQ(hostCalls, 1);
}

TEST(EntryPoint, HostThatAnswersVersionZeroGetsNullAndNothingIsAllocated)
{
    // Fetched before counting starts, so that loading the library is not counted.
    const vst2::EntryPoint entry = builtPlugin().entryPoint();
    long allocated = 0;
    AEffect* refused = nullptr;
    AEffect* withoutCallback = nullptr;
    {
        AllocationCounter allocations;
        refused = entry(versionZeroHost);
        withoutCallback = entry(nullptr);
        // The results are stored and checked after the counter's scope, because the test macros
        // may allocate memory themselves.
        allocated = allocations.count();
    }
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(withoutCallback, nullptr);
    if (AllocationCounter::available()) {
        EXPECT_EQ(allocated, 0);
    }
}

// Out of memory for the effect or either processor: null, and everything
// made so far is given back.
TEST(EntryPoint, NullWhenMemoryRunsOutAndNothingLeaks)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    const vst2::EntryPoint entry = builtPlugin().entryPoint();
    // A first run with enough memory finds out how many allocations creation makes. The loop below
    // then fails each of them in turn.
    long made = 0;
    {
        AllocationCounter allocations;
        AEffect* effect = entry(vst2::minimalHostCallback);
        made = allocations.count();
        ASSERT_NE(effect, nullptr);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    ASSERT_GE(made, 1); // the effect, which holds its engine
    // Allocations are numbered from 0. If creation makes just one, the loop runs once, with number
    // 0 failing.
    for (long failing = 0; failing < made; ++failing) {
        AEffect* effect = nullptr;
        long allocated = 0, freed = 0;
        {
            AllocationCounter allocations;
            allocations.failAllocation(failing);
            effect = entry(vst2::minimalHostCallback);
            allocated = allocations.count();
            freed = allocations.freed();
        }
        EXPECT_EQ(effect, nullptr) << "allocation " << failing << " failed";
        // Every block obtained, the runtime's exception objects included, was given back.
        EXPECT_EQ(freed, allocated - 1) << "allocation " << failing << " failed";
    }
}

TEST(EffectRecord, AsTheHostFindsIt)
{
    vst2::HostedEffect effect(builtPlugin());
    const AEffect& e = *effect.get();
    EXPECT_EQ(e.magic, kEffectMagic);
    EXPECT_NE(e.dispatcher, nullptr);
    EXPECT_NE(e.process, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
    EXPECT_NE(e.setParameter, nullptr);
    EXPECT_NE(e.getParameter, nullptr);
    // There is no double precision path, so the pointer must be null and the matching flag must be
    // missing from the flags below.
    EXPECT_EQ(e.processDoubleReplacing, nullptr);
    EXPECT_EQ(e.numPrograms, 1);
    EXPECT_EQ(e.numParams, 6);
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.flags, effFlagsCanMono | effFlagsCanReplacing);
    // The number itself is pinned as well: 8 for mono plus 16 for replacing. A host reads these
    // bits, whatever the constants are called here.
    EXPECT_EQ(e.flags, 24);
    EXPECT_EQ(e.uniqueID, 0x4D52564E); // "MRVN"
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(e.resvd1, 0);
    EXPECT_EQ(e.resvd2, 0);
    EXPECT_EQ(e.realQualities, 0);
    EXPECT_EQ(e.offQualities, 0);
    EXPECT_EQ(e.user, nullptr);
    EXPECT_NE(e.object, nullptr);
    // Sized from the field itself, so the whole reserved area is compared with zeros.
    const char zeros[sizeof e.future] = {};
    EXPECT_EQ(std::memcmp(e.future, zeros, sizeof zeros), 0);
}

TEST(Parameters, DefaultsAndEmptyProgramName)
{
    vst2::HostedEffect effect(builtPlugin());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitsOf(effect.getParameter(i)), bitsOf(kDefaultRaws[i])) << i;
    EXPECT_EQ(programName(effect), "");
}

TEST(Parameters, AnyFloatIsStoredUnchanged)
{
    vst2::HostedEffect effect(builtPlugin());
    // Nothing is clamped to the range 0 to 1. The comparison below is on bits because NaN is not
    // equal to itself and -0.0 equals 0.0, so comparing values would fail on the first and miss a
    // lost sign on the second.
    const float values[] = {1.5f, -0.2f, 0.0f, -0.0f, 1e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    for (int index = 0; index < 6; ++index) {
        for (float value : values) {
            effect.setParameter(index, value);
            EXPECT_EQ(bitsOf(effect.getParameter(index)), bitsOf(value)) << index;
        }
    }
}

TEST(Parameters, IndexOutsideTheRangeIsIgnored)
{
    vst2::HostedEffect effect(builtPlugin());
    // 6 is the first index past the end. Reading such an index gives 0, so the write has to be
    // looked for in the six real parameters, which the last loop does.
    for (VstInt32 index : {6, 7, -1, 1000, std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstInt32>::max()}) {
        effect.setParameter(index, 0.77f);
        EXPECT_EQ(effect.getParameter(index), 0.0f) << index;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitsOf(effect.getParameter(i)), bitsOf(kDefaultRaws[i])) << i;
}

TEST(Programs, SelectingKeepsValuesAndProgramStaysZero)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.setParameter(0, 0.9f);
    effect.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(effect.getParameter(0), 0.9f);
    EXPECT_EQ(effect.dispatch(effGetProgram), 0);

    // The low 32 bits of 1 << 40 are all zero, so that value would look like program 0 if it were
    // cut to a VstInt32.
    for (VstIntPtr program : {VstIntPtr{1}, VstIntPtr{2}, VstIntPtr{-1}, VstIntPtr{-1000}, VstIntPtr{1} << 40}) {
        EXPECT_EQ(effect.dispatch(effSetProgram, 0, program), 0) << program;
        EXPECT_EQ(effect.dispatch(effGetProgram), 0) << program;
        EXPECT_EQ(effect.getParameter(0), 0.9f) << program;
        EXPECT_EQ(bitsOf(effect.getParameter(1)), bitsOf(kDefaultRaws[1])) << program;
    }
}

TEST(Programs, NameIsStoredCutToTwentyThreeCharacters)
{
    vst2::HostedEffect effect(builtPlugin());
    struct Case {
        std::string given;
        std::string stored;
    };
    // The limit is tested on both sides: 23 characters are kept whole, while 24 lose the last one,
    // here the second exclamation mark.
    const Case cases[] = {
        {"Warm", "Warm"},
        {"", ""},
        {"exactly twenty-three ch", "exactly twenty-three ch"},
        {"twenty-four characters!!", "twenty-four characters!"},
        {std::string(300, 'x'), std::string(23, 'x')},
    };
    for (const Case& c : cases) {
        // The effect gets a mutable, terminated copy, which is gone after this round, so the
        // stored name must not depend on it.
        std::vector<char> text(c.given.begin(), c.given.end());
        text.push_back('\0');
        EXPECT_EQ(effect.dispatch(effSetProgramName, 0, 0, text.data()), 0);
        EXPECT_EQ(programName(effect), c.stored);

        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        // The program is chosen by the index alone; the 77 passed as the value must have no
        // effect.
        EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, 0, 77, buffer), 1);
        EXPECT_EQ(std::string(buffer), c.stored);
        // The byte right after the terminator must keep its fill: for "Warm" the terminator is at
        // 4 and the byte checked is at 5.
        EXPECT_EQ(buffer[c.stored.size() + 1], '#') << "wrote past the terminator";
    }
}

TEST(Programs, IndexedNameOfAnotherProgramLeavesTheBuffer)
{
    vst2::HostedEffect effect(builtPlugin());
    char name[] = "Crunch";
    effect.dispatch(effSetProgramName, 0, 0, name);
    for (VstInt32 index : {1, 2, -1, std::numeric_limits<VstInt32>::min()}) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, index, 0, buffer), 0) << index;
        // The buffer is compared by its full length, because a buffer left alone has no terminator
        // to stop at.
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << index;
    }
}

TEST(Audio, ReplacingOverwritesAndProcessAdds)
{
    const Stereo input{noise(512, 3), noise(512, 4)};
    Stereo prefilled{noise(512, 5, 0.5f), noise(512, 6, 0.5f)};

    // Two new effects start from the same state, so the same input gives the same signal and only
    // the way it reaches the output differs.
    vst2::HostedEffect replacing(builtPlugin());
    const Stereo replaced = run(replacing, true, input, prefilled);

    vst2::HostedEffect adding(builtPlugin());
    const Stereo added = run(adding, false, input, prefilled);

    for (std::size_t i = 0; i < 512; ++i) {
        // The adding path must give the old content plus exactly what the replacing path writes,
        // rounded to float.
        ASSERT_EQ(bitsOf(added.left[i]), bitsOf(static_cast<float>(double(prefilled.left[i]) + replaced.left[i])));
        ASSERT_EQ(bitsOf(added.right[i]), bitsOf(static_cast<float>(double(prefilled.right[i]) + replaced.right[i])));
    }
}

TEST(Audio, EachChannelHasItsOwnProcessor)
{
    // The channels differ in content and level, so swapped channels or state shared between them
    // would show up.
    const Stereo input{noise(1000, 7), noise(1000, 8, 0.3f)};
    vst2::HostedEffect effect(builtPlugin());
    const Stereo output = run(effect, true, input, silence(1000));

    ModelChannel left, right;
    EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, kDefaultRaws, 44100.0f)), -1);
    EXPECT_EQ(firstDifference(output.right, modelRun(right, input.right, kDefaultRaws, 44100.0f)), -1);
}

TEST(Audio, SampleRateComesFromTheHostAndBadRatesAreIgnored)
{
    const Stereo input{noise(300, 9), noise(300, 10)};
    vst2::HostedEffect effect(builtPlugin());
    // Both models live through all the steps. A rate change does not clear the effect's state, so
    // neither are they reset.
    ModelChannel left, right;

    // expectedRate is the last rate accepted, not the one sent: after 48000, a step sending 0
    // still has to render at 48000.
    struct Step {
        VstInt32 opcode;
        float rate;
        float expectedRate;
    };
    const Step steps[] = {
        {effSetBlockSize, 0.0f, 44100.0f}, // no rate set yet
        {effSetSampleRate, 48000.0f, 48000.0f},
        {effSetSampleRate, 0.0f, 48000.0f},
        {effSetSampleRate, -96000.0f, 48000.0f},
        {effSetSampleRate, std::numeric_limits<float>::quiet_NaN(), 48000.0f},
        {effSetSampleRate, std::numeric_limits<float>::infinity(), 48000.0f},
        {effSetBlockSizeAndSampleRate, 96000.0f, 96000.0f},
        {effSetBlockSizeAndSampleRate, -1.0f, 96000.0f},
        // Below 1 Hz the LFO's step overflows at the smallest rates; none is taken.
        {effSetSampleRate, 1e-45f, 96000.0f},
        {effSetSampleRate, 4e-38f, 96000.0f},
        {effSetBlockSizeAndSampleRate, 0.5f, 96000.0f},
        {effSetSampleRate, 0.99999994f, 96000.0f},
        {effSetSampleRate, 1.0f, 1.0f},
    };
    for (const Step& step : steps) {
        const VstIntPtr answer = effect.dispatch(step.opcode, 0, 512, nullptr, step.rate);
        // The combined opcode answers 1 even when its rate is refused, so a host cannot tell from
        // the answer; only the rendered block shows which rate is in force.
        EXPECT_EQ(answer, step.opcode == effSetBlockSizeAndSampleRate ? 1 : 0);
        const Stereo output = run(effect, true, input, silence(300));
        EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, kDefaultRaws, step.expectedRate)), -1)
            << step.rate;
        EXPECT_EQ(firstDifference(output.right, modelRun(right, input.right, kDefaultRaws, step.expectedRate)), -1);
    }
}

TEST(Audio, SwitchingOffClearsStateAndSwitchingOnAloneChangesNothing)
{
    const Stereo input{noise(200, 11), noise(200, 12)};
    vst2::HostedEffect effect(builtPlugin());
    ModelChannel left, right;
    // The models are captured by reference and move on with each call, so a block matches only if
    // the effect has kept or cleared its state at the same points.
    const auto expectBlock = [&](const char* what) {
        const Stereo output = run(effect, true, input, silence(200));
        EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, kDefaultRaws, 44100.0f)), -1) << what;
        EXPECT_EQ(firstDifference(output.right, modelRun(right, input.right, kDefaultRaws, 44100.0f)), -1) << what;
    };
    expectBlock("first");
    effect.dispatch(effMainsChanged, 0, 1);
    expectBlock("after switching on");
    effect.dispatch(effMainsChanged, 0, 0);
    effect.dispatch(effMainsChanged, 0, 1);
    // Switching off clears the state, so the models are cleared here. After the switch-on alone
    // above they were not.
    modelReset(left);
    modelReset(right);
    expectBlock("after switching off and on");
}

TEST(Audio, ParameterChangesTakeEffectAtTheNextBlock)
{
    const Stereo input{noise(256, 13), noise(256, 14)};
    vst2::HostedEffect effect(builtPlugin());
    ModelChannel left, right;
    float raw[6];
    std::copy(std::begin(kDefaultRaws), std::end(kDefaultRaws), raw);
    // Pairs of index and value. The index is stored as a float, which holds such small whole
    // numbers exactly, so the casts below give it back unchanged.
    const float changes[][2] = {{0, 0.9f}, {4, 0.2f}, {1, 1.0f}, {2, 0.8f}, {3, 0.95f}};
    for (const auto& change : changes) {
        effect.setParameter(static_cast<VstInt32>(change[0]), change[1]);
        // Changes add up: by the third block, parameters 0, 4 and 1 all have their new values.
        raw[static_cast<int>(change[0])] = change[1];
        const Stereo output = run(effect, true, input, silence(256));
        EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, raw, 44100.0f)), -1);
        EXPECT_EQ(firstDifference(output.right, modelRun(right, input.right, raw, 44100.0f)), -1);
    }
}

TEST(Audio, OversampledPathInAnyBlockLength)
{
    for (bool replacing : {true, false}) {
        // The effect and its models are made outside the length loop, so state must also carry
        // over from one block length to the next, the empty block included.
        vst2::HostedEffect effect(builtPlugin());
        effect.setParameter(5, 0.5f);
        effect.setParameter(0, 0.6f);
        float raw[6];
        std::copy(std::begin(kDefaultRaws), std::end(kDefaultRaws), raw);
        raw[5] = 0.5f;
        raw[0] = 0.6f;
        ModelChannel left, right;
        unsigned seed = 200;
        // The lengths lie on both sides of 1024 and go past several multiples of it: 2500 is two
        // runs of 1024 and a rest of 452.
        for (std::size_t n : {0, 1, 1023, 1024, 1025, 2500, 5000}) {
            const Stereo input{noise(n, ++seed), noise(n, ++seed)};
            const Stereo prefilled{noise(n, ++seed, 0.25f), noise(n, ++seed, 0.25f)};
            const Stereo output = run(effect, replacing, input, prefilled);
            // The expected output starts from the same prefilled samples, which the adding path
            // keeps in its sum and the replacing path overwrites.
            Stereo expected = prefilled;
            modelBlock(left, replacing, input.left.data(), expected.left.data(), static_cast<int>(n), raw, 44100.0f);
            modelBlock(right, replacing, input.right.data(), expected.right.data(), static_cast<int>(n), raw,
                       44100.0f);
            ASSERT_EQ(firstDifference(output.left, expected.left), -1) << n << " replacing " << replacing;
            ASSERT_EQ(firstDifference(output.right, expected.right), -1) << n << " replacing " << replacing;
        }
    }
}

TEST(Instances, TwoEffectsShareNothing)
{
    const Stereo input{noise(400, 15), noise(400, 16)};
    vst2::HostedEffect first(builtPlugin());
    vst2::HostedEffect second(builtPlugin());
    EXPECT_NE(first.get(), second.get());

    first.setParameter(0, 0.95f);
    char name[] = "First";
    first.dispatch(effSetProgramName, 0, 0, name);
    // The first effect is given another drive, a name and a state before the second is used, so
    // anything they shared would show in the second one's values, name or sound.
    run(first, true, {noise(400, 17), noise(400, 18)}, silence(400));

    EXPECT_EQ(bitsOf(second.getParameter(0)), bitsOf(kDefaultRaws[0]));
    EXPECT_EQ(programName(second), "");
    ModelChannel left, right;
    const Stereo output = run(second, true, input, silence(400));
    EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, kDefaultRaws, 44100.0f)), -1);
    EXPECT_EQ(firstDifference(output.right, modelRun(right, input.right, kDefaultRaws, 44100.0f)), -1);
}

TEST(Instances, CloseAnswersOne)
{
    vst2::HostedEffect effect(builtPlugin());
    EXPECT_EQ(effect.dispatch(effOpen), 0);
    EXPECT_EQ(effect.close(), 1);
}

// Calls a careless host might make; each gets a defined answer and
// changes nothing it should not.
TEST(BadInput, NullPointersAndNegativeLengths)
{
    vst2::HostedEffect effect(builtPlugin());
    // Answering 0 to a null pointer applies even to opcodes that answer 1 when given a buffer,
    // such as effGetVendorString.
    for (VstInt32 opcode : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                            effGetParamName, effGetProgramNameIndexed, effGetOutputProperties,
                            effGetInputProperties, effGetVendorString, effGetProductString, effGetEffectName})
        EXPECT_EQ(effect.dispatch(opcode, 0, 0, nullptr), 0) << opcode;

    Stereo buffers{std::vector<float>(8, 3.0f), std::vector<float>(8, 3.0f)};
    float* channels[2] = {buffers.left.data(), buffers.right.data()};
    // The array of channels is there but both its entries are null, which is a different case from
    // a null array.
    float* missing[2] = {nullptr, nullptr};
    // Both audio entry points are called through the record itself, so nothing in the wrapper can
    // filter these arguments first.
    for (auto* process : {effect->process, effect->processReplacing}) {
        process(effect.get(), nullptr, channels, 8);
        process(effect.get(), channels, nullptr, 8);
        process(effect.get(), missing, missing, 8);
        process(effect.get(), channels, channels, 0);
        process(effect.get(), channels, channels, -5);
    }
    EXPECT_EQ(buffers.left, std::vector<float>(8, 3.0f));
    EXPECT_EQ(buffers.right, std::vector<float>(8, 3.0f));

    // The processors were not touched: the next block starts fresh.
    const Stereo input{noise(100, 19), noise(100, 20)};
    const Stereo output = run(effect, true, input, silence(100));
    // A new model matches only if none of the calls above moved the processor's state.
    ModelChannel left;
    EXPECT_EQ(firstDifference(output.left, modelRun(left, input.left, kDefaultRaws, 44100.0f)), -1);
}

} // namespace
