// The renderer as a host: what it answers an effect, the time it reports,
// the latency it takes out, the tail it renders, and chains of effects, all
// seen through small effects that report or show what they get.
#include "InProcessRender.h"
#include "RenderMaterial.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Runs the tool with the asking effect writing its report beside the files.
std::vector<std::string> reportedRun(const ScratchDirectory& directory, std::vector<std::string> arguments)
{
    const std::string report = directory.path("report.txt");
    setenv("TEST_EFFECT_REPORT", report.c_str(), 1);
    const ToolRun run = renderTool(arguments);
    unsetenv("TEST_EFFECT_REPORT");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::ifstream file(report);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(Host, AnswersAsA24Host)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(44100, 3000, 10));
    const std::vector<std::string> lines = reportedRun(
        directory, {"--plugin", HOST_EFFECT_ASKS_PATH, "--block", "256", directory.path("in.wav"),
                    directory.path("out.wav")});
    std::vector<std::string> answers;
    for (const std::string& line : lines)
        if (line.rfind("time ", 0) != 0)
            answers.push_back(line);
    // Created twice: the chain that checks the command line, then the one
    // that renders, both for the input's rate.
    const std::vector<std::string> expected{
        "created at 44100", "created at 44100",
        "version 2400", "rate 44100", "block 256", "level 4",
        "vendor answers 1", "vendor Ebbelund", "product morvanta-render", "vendorVersion 1000",
        "canDo sendVstTimeInfo 1", "canDo acceptIOChanges 1", "canDo startStopProcess 1",
        "canDo receiveVstMidiEvent -1", "canDo sizeWindow -1", "canDo teleport 0",
        "automate 0", "beginEdit 0", "endEdit 0", "idle 0", "updateDisplay 0", "ioChanged 1",
        "inputLatency 0", "opcode 99 0"};
    EXPECT_EQ(answers, expected);
}

struct Time {
    int frames;
    double samplePos, sampleRate, ppqPos, tempo, barStartPos;
    std::string signature;
    int flags;
};

std::vector<Time> times(const std::vector<std::string>& lines)
{
    std::vector<Time> result;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        Time time{};
        if (words >> word && word == "time" &&
            words >> time.frames >> time.samplePos >> time.sampleRate >> time.ppqPos >> time.tempo >>
                time.barStartPos >> time.signature >> time.flags)
            result.push_back(time);
    }
    return result;
}

// 8000 Hz in blocks of 400 frames: each block is a twentieth of a second,
// a tenth of a quarter note at 120 BPM; a bar of 7/8 is 3.5 quarter notes.
TEST(Host, TimeInfoAdvancesWithEveryBlock)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(8000, 10000, 10));
    const std::vector<Time> blocks = times(reportedRun(
        directory, {"--plugin", HOST_EFFECT_ASKS_PATH, "--block", "400", "--tempo", "120", "--time-signature", "7/8",
                    directory.path("in.wav"), directory.path("out.wav")}));
    ASSERT_EQ(blocks.size(), 25u);
    constexpr int kPlaying = 2, kChanged = 1, kFields = 512 | 1024 | 2048 | 8192;
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const Time& time = blocks[k];
        EXPECT_EQ(time.frames, 400);
        EXPECT_EQ(time.samplePos, 400.0 * k);
        EXPECT_EQ(time.sampleRate, 8000.0);
        EXPECT_EQ(time.tempo, 120.0);
        EXPECT_NEAR(time.ppqPos, k / 10.0, 1e-12);
        EXPECT_NEAR(time.barStartPos, (k / 35) * 3.5, 1e-12);
        EXPECT_EQ(time.signature, "7/8");
        EXPECT_EQ(time.flags, kPlaying | kFields | (k == 0 ? kChanged : 0));
    }
}

TEST(Host, TimeInfoFollowsTheTempoAndDefaultsTo120In44)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(48000, 48000, 10));
    for (const auto& [tempo, quarters] : std::map<std::string, double>{{"", 2.0}, {"90", 1.5}, {"999", 16.65}}) {
        SCOPED_TRACE(tempo);
        std::vector<std::string> arguments{"--plugin", HOST_EFFECT_ASKS_PATH, "--block", "24000"};
        if (!tempo.empty())
            arguments.insert(arguments.end(), {"--tempo", tempo});
        arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
        const std::vector<Time> blocks = times(reportedRun(directory, arguments));
        std::remove(directory.path("report.txt").c_str());
        ASSERT_EQ(blocks.size(), 2u);
        // The second block starts half a second in.
        EXPECT_NEAR(blocks[1].ppqPos, quarters / 2.0, 1e-12);
        EXPECT_EQ(blocks[1].signature, "4/4");
    }
}

// The latency effect delays by 100 frames and says so only after its
// first block, so a block of 64 frames has already come out by then.
TEST(Host, LatencyIsTakenOutOfTheOutput)
{
    struct Case {
        std::vector<std::string> options;
        std::size_t frames;  // the input's
        std::size_t latency; // the chain's
        bool kept;           // in the output
    };
    const Case cases[] = {
        {{"--block", "64"}, 4000, 100, false},
        {{"--block", "512"}, 4000, 100, false},
        {{"--block", "4096"}, 4000, 100, false},
        {{"--block", "64", "--no-latency-compensation"}, 4000, 100, true},
        {{"--block", "512", "--plugin", HOST_EFFECT_LATENCY_PATH}, 4000, 200, false},
        {{"--block", "512", "--plugin", HOST_EFFECT_LATENCY_PATH, "--no-latency-compensation"}, 4000, 200, true},
        {{"--block", "512"}, 50, 100, false}, // the whole input within the first block
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--plugin", HOST_EFFECT_LATENCY_PATH};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        std::string trace;
        for (const std::string& option : arguments)
            trace += option + " ";
        SCOPED_TRACE(trace + std::to_string(c.frames));
        ScratchDirectory directory;
        const Audio input = impulse(48000, c.frames, 30);
        writeAudio(directory.path("in.wav"), input);
        arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
        const ToolRun run = renderTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("; latency " + std::to_string(c.latency) + " frames, " +
                               (c.kept ? "kept" : "compensated")),
                  std::string::npos)
            << run.out;
        const Audio output = readAudio(directory.path("out.wav"));
        const std::vector<float> expected = impulse(48000, c.frames, 30 + (c.kept ? c.latency : 0)).channel(0);
        EXPECT_EQ(firstDifference(output.channel(0), expected), -1);
        EXPECT_EQ(firstDifference(output.channel(1), expected), -1);
    }
}

// The tail effect's whole sound comes 300 frames late: the last of the input
// is heard only in its tail. An effect that does not know its tail gets
// --tail, one without a tail none.
TEST(Host, TailIsRenderedAfterTheInput)
{
    struct Case {
        const char* plugin;
        std::vector<std::string> options;
        std::size_t tail;
        std::string said;
    };
    const Case cases[] = {
        {HOST_EFFECT_TAIL_PATH, {}, 300, "tail 0.04 s"},
        {HOST_EFFECT_TAIL_PATH, {"--tail", "5"}, 300, "tail 0.04 s"},
        {TEST_EFFECT_GAIN_PATH, {"--tail", "0.5"}, 4000, "tail 0.50 s"}, // reports 0: does not know
        {TEST_EFFECT_GAIN_PATH, {}, 0, "tail 0.00 s"},
        {MORVANTA_PLUGIN_PATH, {"--tail", "5"}, 0, "tail 0.00 s"}, // reports 1: no tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " " + c.said);
        ScratchDirectory directory;
        const Audio input = impulse(8000, 1000, 990);
        writeAudio(directory.path("in.wav"), input);
        std::vector<std::string> arguments{"--plugin", c.plugin};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
        const ToolRun run = renderTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("; " + c.said), std::string::npos) << run.out;
        const Audio output = readAudio(directory.path("out.wav"));
        EXPECT_EQ(output.frames(), 1000 + c.tail);
        if (c.plugin == std::string(HOST_EFFECT_TAIL_PATH)) {
            EXPECT_EQ(firstDifference(output.channel(0), impulse(8000, 1300, 1290).channel(0)), -1);
        }
    }
}

// Morvanta behind an effect that passes audio through unchanged gives what
// it gives alone, bit for bit, at every block length; N: picks the effect.
TEST(Chain, MorvantaSecondIsBitForBitAsAlone)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    for (int block : {1, 37, 512, 4096}) {
        SCOPED_TRACE(block);
        const ToolRun run = renderTool({"--quiet", "--plugin", TEST_EFFECT_GAIN_PATH, "--plugin", MORVANTA_PLUGIN_PATH,
                                        "--block", std::to_string(block), "--set", "2:1=1", "--set", "2:2=0.8",
                                        directory.path("in.wav"), directory.path("out.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, block, {{1, 1.0f}, {2, 0.8f}});
        EXPECT_EQ(firstDifference(readAudio(directory.path("out.wav")).samples, expected), -1);
    }
}

TEST(Chain, RunsTheEffectsInOrder)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    // Morvanta first, then a gain of a quarter on the left: the order shows
    // in the result, since Morvanta's saturator is not linear.
    const ToolRun run = renderTool({"--plugin", MORVANTA_PLUGIN_PATH, "--plugin", TEST_EFFECT_GAIN_PATH, "--set",
                                    "2:left=0.25", "--set", "0=0.9", directory.path("in.wav"), directory.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Audio expected = [&] {
        const std::vector<float> wet = renderInProcess(morvantaLibrary(), input, 512, {{0, 0.9f}});
        Audio audio;
        audio.sampleRate = 48000;
        audio.samples = wet;
        return audio;
    }();
    const Audio output = readAudio(directory.path("out.wav"));
    std::vector<float> left = expected.channel(0);
    for (float& x : left)
        x *= 0.25f;
    EXPECT_EQ(firstDifference(output.channel(0), left), -1);
    EXPECT_EQ(firstDifference(output.channel(1), expected.channel(1)), -1);
}

TEST(Chain, ListShowsEveryEffect)
{
    const ToolRun run = renderTool({"--plugin", TEST_EFFECT_GAIN_PATH, "--plugin", HOST_EFFECT_PROGRAMS_PATH,
                                    "--set", "2:right=0.75", "--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Chain       1 of 2\nPlug-in     " TEST_EFFECT_GAIN_PATH "\n", 0), 0u) << run.out;
    const std::string second = "\nChain       2 of 2\nPlug-in     " HOST_EFFECT_PROGRAMS_PATH "\nProduct     Host Test\n";
    EXPECT_NE(run.out.find(second), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n1  Right         0.75\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n1  Right  x      1    1.00\n"), std::string::npos) << run.out;
}

} // namespace
