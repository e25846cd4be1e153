// The state through IBStream: the bytes of a VST 2.x program file of the
// effect, written and read back whole whatever the stream delivers per
// call; bytes that are not one are refused with nothing changed; the
// controller's setComponentState takes the component's bytes.
#include "Vst2Reference.h"
#include "Vst3Effect.h"
#include "support/ProgramFile.h"
#include "support/SameSamples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace vst3;

// Starts the effect at 48000 Hz and sends the whole input through as one block into separate
// output buffers. Values or state under test must therefore be set before the call.
Stereo render(Vst3Effect& effect, const Stereo& in)
{
    effect.start(48000.0);
    Stereo out(in.size());
    effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), static_cast<int>(in.size()));
    return out;
}

TEST(Vst3State, IsTheProgramFileOfTheVstEffect)
{
    Vst3Effect effect;
    EXPECT_EQ(effect.state(), programFile(kDefaultRaws));
    ASSERT_EQ(effect.setState(kHotFile), kResultOk);
    EXPECT_EQ(effect.state(), kHotFile);
    // Equality is exact here: a value that had been rounded or recomputed on its way through the
    // file would fail.
    for (ParamID id = 0; id < 5; ++id)
        EXPECT_EQ(effect.controller()->getParamNormalized(id), static_cast<double>(kHotRaws[id]));
    // The loop above stops at 5. The switch is held to exactly 1.0 instead of to its entry in
    // kHotRaws.
    EXPECT_EQ(effect.controller()->getParamNormalized(kOversample), 1.0);
    const Stereo in = testInput(3000, 3);
    // The reference gets the six raw values as separate changes, so equal output shows that
    // loading the file does the same as setting them one by one.
    std::vector<RawChange> hot;
    for (int i = 0; i < 6; ++i)
        hot.push_back({0, i, kHotRaws[i]});
    const Stereo out = render(effect, in);
    const Stereo expected = vst2Render(in, 48000.0f, hot);
    EXPECT_EQ(firstDifference(out.left, expected.left), -1);
    EXPECT_EQ(firstDifference(out.right, expected.right), -1);
}

// Saved from one instance after it has run, loaded into a fresh one: the
// same state and, from there on, the output of a fresh instance given the
// values one by one.
TEST(Vst3State, RoundTripOnAFreshInstance)
{
    const Stereo in = testInput(3000, 13);
    std::vector<std::uint8_t> saved;
    {
        Vst3Effect first;
        first.controller()->setParamNormalized(kDrive, 0.9);
        first.controller()->setParamNormalized(kOversample, 1.0);
        // One third has no exact binary form, so it would show a saved value being rounded
        // differently from one set directly.
        first.controller()->setParamNormalized(kLfoRate, 1.0 / 3.0);
        // The output is thrown away. The run only gives the instance some audio history, which
        // must not find its way into the saved state.
        render(first, in);
        saved = first.state();
    }
    // 80 bytes are a 56-byte header and six 4-byte floats.
    ASSERT_EQ(saved.size(), 80u);
    Vst3Effect loaded, given;
    ASSERT_EQ(loaded.setState(saved), kResultOk);
    EXPECT_EQ(loaded.state(), saved);
    given.controller()->setParamNormalized(kDrive, 0.9);
    given.controller()->setParamNormalized(kOversample, 1.0);
    given.controller()->setParamNormalized(kLfoRate, 1.0 / 3.0);
    EXPECT_EQ(loaded.values(), given.values());
    // Neither instance has processed audio yet, so both start from the same silence and any
    // difference comes from the values they hold.
    const Stereo a = render(loaded, in), b = render(given, in);
    EXPECT_EQ(firstDifference(a.left, b.left), -1);
    EXPECT_EQ(firstDifference(a.right, b.right), -1);
}

// Streams that move a few bytes per call and still answer kResultOk, as
// Ardour's do.
TEST(Vst3State, ShortReadsAndWritesStillMoveTheWholeState)
{
    // The state is 80 bytes. At 7 per call, eleven full reads leave 3 bytes to fetch; at 79, a
    // single read falls just one byte short, which a reader trusting kResultOk alone would miss.
    for (int32 limit : {1, 3, 7, 79}) {
        Vst3Effect effect;
        MemoryStream stream(kHotFile);
        stream.limitReads(limit);
        ASSERT_EQ(effect.component()->setState(&stream), kResultOk) << limit;
        EXPECT_EQ(effect.state(), kHotFile) << limit;
    }
}

// The state read from where the stream stands, not from its start.
TEST(Vst3State, ReadsFromTheStreamsPosition)
{
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    bytes.insert(bytes.end(), kHotFile.begin(), kHotFile.end());
    MemoryStream stream(bytes);
    // Puts the stream on the first byte of the state. A reader that went back to 0 would take 1,
    // 2, 3 for the start of the header and refuse the file.
    stream.seek(3, kIBSeekSet, nullptr);
    Vst3Effect effect;
    ASSERT_EQ(effect.component()->setState(&stream), kResultOk);
    EXPECT_EQ(effect.state(), kHotFile);

    MemoryStream written({9, 9});
    written.seek(2, kIBSeekSet, nullptr);
    ASSERT_EQ(effect.component()->getState(&written), kResultOk);
    // The 2 bytes already there and the 80 of the state. Writing from the start instead would
    // leave only 80.
    EXPECT_EQ(written.bytes().size(), 82u);
    EXPECT_TRUE(std::equal(kHotFile.begin(), kHotFile.end(), written.bytes().begin() + 2));
}

// Overwrites bytes of a good file without changing its length. The replacement must end within the
// 80 bytes, because std::copy does not grow the vector.
std::vector<std::uint8_t> with(std::size_t at, std::vector<std::uint8_t> replacement)
{
    std::vector<std::uint8_t> bytes = kHotFile;
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// One input that must be refused. The name labels a failed expectation, and cases that leave
// failAfter out are wrong in their bytes alone.
struct BadState {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int64_t failAfter = -1; // the stream fails after this many bytes
};

// The list is built on the first call, while a test runs, so it does not depend on the order in
// which globals such as kHotFile are initialised.
const std::vector<BadState>& badStates()
{
    static const std::vector<BadState> cases = [] {
        // The offsets below 28 are four-byte big-endian header fields, so {0, 0, 0, 5} reads as 5.
        // The floats start at 56, which makes 60 the second value, and 7F C0 00 00 is a NaN. The
        // size field leaves out the first 8 bytes, so 72 would be right and 76 is not. The failing
        // streams carry a good file, so the failure itself must cause the refusal.
        std::vector<BadState> list = {
            {"empty", {}},
            {"the header alone", {kHotFile.begin(), kHotFile.begin() + 8}},
            {"truncated by one", {kHotFile.begin(), kHotFile.end() - 1}},
            {"half", {kHotFile.begin(), kHotFile.begin() + 40}},
            {"another effect's ID", with(16, {'A', 'B', 'C', 'D'})},
            {"a bank", with(8, {'F', 'x', 'B', 'k'})},
            {"a chunk", with(8, {'F', 'P', 'C', 'h'})},
            {"not a program file", with(0, {'R', 'I', 'F', 'F'})},
            {"a newer effect version", with(20, {0, 0, 0, 2})},
            {"five parameters", with(24, {0, 0, 0, 5})},
            {"a size that is not the file's", with(4, {0, 0, 0, 76})},
            {"a huge size", with(4, {0x7F, 0xFF, 0xFF, 0xFF})},
            {"a NaN value", with(60, {0x7F, 0xC0, 0, 0})},
            {"a stream that fails halfway", kHotFile, 40},
            {"a stream that fails at once", kHotFile, 0},
        };
        // The first 80 bytes are a valid state, so a loader that stopped there would accept this.
        // It has to notice that more follows.
        std::vector<std::uint8_t> longer = kHotFile;
        longer.push_back(0);
        list.push_back({"too long by one", longer});
        std::vector<std::uint8_t> twice = kHotFile;
        twice.insert(twice.end(), kHotFile.begin(), kHotFile.end());
        list.push_back({"two states", twice});
        // Has the right length, so only a look at the contents can refuse it.
        std::vector<std::uint8_t> text(80, 'x');
        list.push_back({"text", text});
        return list;
    }();
    return cases;
}

TEST(Vst3State, BadBytesAreRefusedAndNothingChanges)
{
    const Stereo in = testInput(2000, 17);
    Vst3Effect untouched;
    untouched.setState(kHotFile);
    // The yardstick comes from an instance that never sees a bad stream.
    const Stereo expected = render(untouched, in);
    for (const BadState& c : badStates()) {
        for (bool asController : {false, true}) {
            // A fresh instance for each case and entry point, so damage done by one case cannot
            // spill over into the next.
            Vst3Effect effect;
            ASSERT_EQ(effect.setState(kHotFile), kResultOk);
            MemoryStream stream(c.bytes);
            stream.failAfter(c.failAfter);
            const tresult result = asController ? effect.controller()->setComponentState(&stream)
                                                : effect.component()->setState(&stream);
            EXPECT_NE(result, kResultOk) << c.name << (asController ? " (setComponentState)" : "");
            EXPECT_EQ(effect.state(), kHotFile) << c.name;
            // Equal state bytes do not prove that the sound is unchanged, so the audio is compared
            // as well.
            const Stereo out = render(effect, in);
            EXPECT_EQ(firstDifference(out.left, expected.left), -1) << c.name;
        }
    }
    Vst3Effect effect;
    EXPECT_NE(effect.component()->setState(nullptr), kResultOk);
    EXPECT_NE(effect.component()->getState(nullptr), kResultOk);
    EXPECT_NE(effect.controller()->setComponentState(nullptr), kResultOk);
}

TEST(Vst3State, AStreamThatTakesTooFewBytesIsAFailure)
{
    // At 79 the stream takes all but the last byte. Reporting success there would leave the host
    // with a file that setState refuses.
    for (std::int64_t after : {0, 1, 40, 79}) {
        Vst3Effect effect;
        MemoryStream stream;
        stream.failAfter(after);
        EXPECT_NE(effect.component()->getState(&stream), kResultOk) << after;
    }
}

// Loading as a host does: the component's state into the component, the
// same bytes into the controller, then the controller's own state (which
// for one object are the same bytes again). The controller's values follow.
TEST(Vst3State, ControllerMirrorsTheComponentsState)
{
    std::vector<std::uint8_t> componentState, controllerState;
    {
        Vst3Effect saved;
        saved.setState(kHotFile);
        MemoryStream a, b;
        ASSERT_EQ(saved.component()->getState(&a), kResultOk);
        ASSERT_EQ(saved.controller()->getState(&b), kResultOk);
        componentState = a.bytes();
        controllerState = b.bytes();
    }
    EXPECT_EQ(componentState, kHotFile);
    EXPECT_EQ(controllerState, kHotFile);

    Vst3Effect loaded;
    // Each load needs its own stream: reading moves the position to the end, and a second load
    // from the same stream would find nothing.
    MemoryStream a(componentState), b(componentState), c(controllerState);
    ASSERT_EQ(loaded.component()->setState(&a), kResultOk);
    ASSERT_EQ(loaded.controller()->setComponentState(&b), kResultOk);
    ASSERT_EQ(loaded.controller()->setState(&c), kResultOk);
    for (ParamID id = 0; id < 5; ++id)
        EXPECT_EQ(loaded.controller()->getParamNormalized(id), static_cast<double>(kHotRaws[id]));

    // This instance gets setComponentState alone and must still end up with the full set of
    // values, the switch included.
    Vst3Effect mirrored;
    MemoryStream d(componentState);
    ASSERT_EQ(mirrored.controller()->setComponentState(&d), kResultOk);
    EXPECT_EQ(mirrored.values(), loaded.values());
    EXPECT_EQ(mirrored.state(), kHotFile);
}

} // namespace

namespace {

// Streams are borrowed for the call only.
TEST(Vst3State, KeepsNoReferenceToAStream)
{
    Vst3Effect effect;
    // The streams live on the stack, so a reference held after the call would point at a dead
    // object. The counts must be back at 0 once the calls return.
    MemoryStream in(kHotFile), out, mirror(kHotFile);
    effect.component()->setState(&in);
    effect.component()->getState(&out);
    effect.controller()->setComponentState(&mirror);
    EXPECT_EQ(in.references(), 0);
    EXPECT_EQ(out.references(), 0);
    EXPECT_EQ(mirror.references(), 0);
}

} // namespace
