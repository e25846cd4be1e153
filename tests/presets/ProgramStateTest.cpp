// The engine's state is a VST 2.x program file that round-trips and
// refuses what is not one.
#include "dsp/StereoEngine.h"
#include "presets/ProgramState.h"
#include "support/ProgramFile.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks StereoEngine against the bytes that saveProgramState writes and loadProgramState reads,
// comparing parameter values, program names and rendered samples. The tests lean on kHotFile, a
// reference program file: an engine prepared by setHot must save to exactly those bytes, and
// edited and badStates derive altered copies of it for the loader to refuse. Each test makes its
// own engines, so no state passes from one to another.
struct Stereo {
    std::vector<float> left, right;
};

Stereo input(int frames, unsigned seed) { return {noise(frames, seed), noise(frames, seed + 1, 0.3f)}; }

// Collected in index order, so two engines can be compared in one firstDifference call, where -1
// means that no value differs.
std::vector<float> values(const StereoEngine& engine)
{
    std::vector<float> result;
    for (int i = 0; i < kNumParameters; ++i)
        result.push_back(engine.parameter(i));
    return result;
}

// The returned string ends at the first zero in the buffer, so copyName has to leave one within
// kNameSize characters.
std::string name(const StereoEngine& engine)
{
    char text[ProgramRecord::kNameSize];
    engine.program().copyName(text);
    return text;
}

void setHot(StereoEngine& engine)
{
    for (int i = 0; i < kNumParameters; ++i)
        engine.setParameter(i, kHotRaws[i]);
    engine.program().setName("Hot");
}

TEST(ProgramState, IsTheProgramFileAVstHostWrites)
{
    StereoEngine engine;
    setHot(engine);
    EXPECT_EQ(saveProgramState(engine), kHotFile);
    EXPECT_EQ(kHotFile.size(), kProgramStateSize);
}

// Values outside [0, 1], which setParameter keeps, load as the nearer end.
TEST(ProgramState, RoundTripGivesTheValuesNameAndOutput)
{
    StereoEngine saved;
    setHot(saved);
    saved.setParameter(kLfoRate, 1.5f);
    saved.setParameter(kGain, -0.2f);
    const std::vector<std::uint8_t> bytes = saveProgramState(saved);
    StereoEngine loaded;
    ASSERT_TRUE(loadProgramState(loaded, bytes.data(), bytes.size()));
    // The bytes were taken while this engine held 1.5 and -0.2. It now moves to the ends the
    // loaded engine must hold, 1.0 and 0.0, so that values, bytes and output can be compared.
    saved.setParameter(kLfoRate, 1.0f);
    saved.setParameter(kGain, 0.0f);
    EXPECT_EQ(firstDifference(values(loaded), values(saved)), -1);
    EXPECT_EQ(name(loaded), "Hot");
    EXPECT_EQ(saveProgramState(loaded), saveProgramState(saved));

    const Stereo in = input(3000, 11);
    Stereo a{std::vector<float>(3000), std::vector<float>(3000)}, b = a;
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outA[2] = {a.left.data(), a.right.data()};
    float* outB[2] = {b.left.data(), b.right.data()};
    saved.process(true, inputs, outA, 3000);
    loaded.process(true, inputs, outB, 3000);
    EXPECT_EQ(firstDifference(a.left, b.left), -1);
    EXPECT_EQ(firstDifference(a.right, b.right), -1);
}

TEST(ProgramState, LongNamesAreCutAsTheHostsNameIs)
{
    // The name field starts at byte 28 and this text fills all 28 bytes, leaving no closing zero.
    // The engine keeps the first 23 characters, up to and including the space before "bytes".
    std::vector<std::uint8_t> bytes = kHotFile;
    std::memcpy(bytes.data() + 28, "A name of twenty-eight bytes", 28);
    StereoEngine engine;
    ASSERT_TRUE(loadProgramState(engine, bytes.data(), bytes.size()));
    EXPECT_EQ(name(engine), "A name of twenty-eight ");
}

std::vector<std::uint8_t> edited(std::size_t at, std::vector<std::uint8_t> replacement)
{
    std::vector<std::uint8_t> bytes = kHotFile;
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

struct BadState {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadState> badStates()
{
    std::vector<std::uint8_t> truncated(kHotFile.begin(), kHotFile.end() - 1);
    std::vector<std::uint8_t> longer = kHotFile;
    longer.push_back(0);
    // Here the header and the length agree, 73 bytes after the first 8 and 81 in all, so only the
    // exact file size can give it away.
    std::vector<std::uint8_t> longerSaying = edited(4, {0, 0, 0, 73});
    longerSaying.push_back(0);
    // Values are big-endian floats from byte 56, so byte 60 is the second, 64 the third and 76 the
    // last. 7F C0 00 00 is a NaN and 7F 80 00 00 is infinity; a leading FF makes either negative.
    return {
        {"empty", {}},
        {"one byte short", truncated},
        {"one byte too many", longer},
        {"one byte too many, and the header says so", longerSaying},
        {"a header size that is not the file's", edited(4, {0, 0, 0, 71})},
        {"not a preset", edited(0, {'R', 'I', 'F', 'F'})},
        {"another effect's ID", edited(16, {'M', 'R', 'V', 'X'})},
        {"a newer version of the effect", edited(20, {0, 0, 0, 2})},
        {"a negative version", edited(20, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"five parameters", edited(24, {0, 0, 0, 5})},
        {"seven parameters", edited(24, {0, 0, 0, 7})},
        {"a chunk instead of values", edited(8, {'F', 'P', 'C', 'h'})},
        {"a bank", edited(8, {'F', 'x', 'B', 'k'})},
        {"a NaN value", edited(60, {0x7F, 0xC0, 0x00, 0x00})},
        {"a negative NaN value", edited(76, {0xFF, 0xC0, 0x00, 0x01})},
        {"an infinite value", edited(60, {0x7F, 0x80, 0x00, 0x00})},
        {"a negative infinite value", edited(64, {0xFF, 0x80, 0x00, 0x00})},
    };
}

TEST(ProgramState, RefusesWhatIsNotExactlyItsFileAndChangesNothing)
{
    for (const BadState& bad : badStates()) {
        StereoEngine engine;
        // Neither 0.33 nor "Kept" is what kHotFile holds, so a load that stopped halfway would
        // show.
        engine.setParameter(kDrive, 0.33f);
        engine.program().setName("Kept");
        const std::vector<float> before = values(engine);
        EXPECT_FALSE(loadProgramState(engine, bad.bytes.data(), bad.bytes.size())) << bad.what;
        EXPECT_EQ(firstDifference(values(engine), before), -1) << bad.what;
        EXPECT_EQ(name(engine), "Kept") << bad.what;
    }
    StereoEngine engine;
    // The size is right here, so only the null pointer can cause the refusal.
    EXPECT_FALSE(loadProgramState(engine, nullptr, kProgramStateSize));
}

} // namespace
