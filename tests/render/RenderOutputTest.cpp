// What morvanta-render writes: the samples, bit for bit the same as the
// plug-in gives in this process for the same blocks, in the file format
// OUTPUT names, and the summary line.
#include "AudioFiles.h"
#include "InProcessRender.h"
#include "RenderMaterial.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::vector<float> scaled(const std::vector<float>& samples, float gain)
{
    std::vector<float> result(samples);
    for (float& x : result)
        x *= gain;
    return result;
}

// One render, with its settings written twice: sets goes to the tool's command line, applied to
// the in-process render. The two must say the same, or two different renders are compared. name
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Case {
    const char* name;
    int inputChannels;
    int block; // 0: --block not given
    std::vector<std::string> sets;
    std::vector<IndexedSetting> applied;
    bool defaultPlugin; // no --plugin: the Morvanta.so beside the tool
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MatchesInProcess : public testing::TestWithParam<Case> {};

TEST_P(MatchesInProcess, BitForBit)
{
    const Case& c = GetParam();
    ScratchDirectory directory;
    const Audio input = material(c.inputChannels);
    writeAudio(directory.path("in.wav"), input);

    std::vector<std::string> arguments{"--quiet"};
    // Leaving an option out, rather than passing its default, is what puts the tool's own default
    // under test; the same goes for --block below.
    if (!c.defaultPlugin)
        arguments.insert(arguments.end(), {"--plugin", MORVANTA_PLUGIN_PATH});
    if (c.block != 0)
        arguments.insert(arguments.end(), {"--block", std::to_string(c.block)});
    for (const std::string& set : c.sets)
        arguments.insert(arguments.end(), {"--set", set});
    arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
    const ToolRun run = renderTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Audio output = readAudio(directory.path("out.wav"));
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(output.channels, 2);
    EXPECT_EQ(output.sampleRate, 48000);
    // Frames are compared, not samples: a mono input has 72000 samples and the stereo output
    // 144000, yet both have 72000 frames.
    ASSERT_EQ(output.frames(), input.frames());
    // Block 0 left the choice to the tool, so this run takes 512, the default the tool is held to.
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, c.block ? c.block : 512, c.applied);
    const long at = firstDifference(output.samples, expected);
    // Samples are interleaved in pairs, so sample 75 is the right channel of frame 37. The message
    // is evaluated only when the check fails, so at is not used as an index while it is -1.
    EXPECT_EQ(at, -1) << "frame " << at / 2 << ": " << output.samples[at] << " written, " << expected[at]
                      << " in process";
}

// At block 37 the 72000 frames make 1945 full blocks and a last one of 35; at 4096 they make 17
// and one of 2368. In LastSettingWins both "0" and "00" mean parameter 0, so 0.9 must stand at the
// end. The function at the end supplies the test's suffix, as in
// Render/MatchesInProcess.BitForBit/Block37.
INSTANTIATE_TEST_SUITE_P(
    Render, MatchesInProcess,
    // A fast, deep LFO makes the result depend on where blocks start, so
    // these cases see a block size that is not kept.
    testing::Values(Case{"Defaults", 2, 0, {}, {}, false},
                    Case{"PluginBesideTheTool", 2, 0, {}, {}, true},
                    Case{"DefaultBlockFastLfo", 2, 0, {"1=1", "2=0.8"}, {{1, 1.0f}, {2, 0.8f}}, false},
                    Case{"Block1", 2, 1, {"1=1", "2=0.8"}, {{1, 1.0f}, {2, 0.8f}}, false},
                    Case{"Block37", 2, 37, {"1=1", "2=0.8"}, {{1, 1.0f}, {2, 0.8f}}, false},
                    Case{"Block4096", 2, 4096, {"1=1", "2=0.8"}, {{1, 1.0f}, {2, 0.8f}}, false},
                    Case{"SetByIndex", 2, 37, {"0=0.8", "3=0.7", "4=0.5"}, {{0, 0.8f}, {3, 0.7f}, {4, 0.5f}}, false},
                    Case{"OversampleOn", 2, 4096, {"5=1", "0=0.6"}, {{5, 1.0f}, {0, 0.6f}}, false},
                    Case{"LastSettingWins", 2, 512, {"0=0.2", "00=0.9"}, {{0, 0.2f}, {0, 0.9f}}, false},
                    Case{"MonoFeedsBothInputs", 1, 0, {}, {}, false},
                    Case{"MonoBlock37", 1, 37, {"1=1", "2=0.8"}, {{1, 1.0f}, {2, 0.8f}}, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The block loop itself, seen by a plug-in that writes how it is called:
// every call but the last takes the block size, which the plug-in was told.
TEST(Render, CallsTheEffectInBlocksOfTheBlockSize)
{
    const int blockSizes[] = {0, 1, 37, 4096, 65536};
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    for (int block : blockSizes) {
        SCOPED_TRACE(block);
        std::vector<std::string> arguments{"--plugin", TEST_EFFECT_BLOCKS_PATH};
        if (block != 0)
            arguments.insert(arguments.end(), {"--block", std::to_string(block)});
        arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
        const ToolRun run = renderTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::size_t size = block ? static_cast<std::size_t>(block) : 512;
        std::vector<float> calls, told;
        // Builds what the effect should have written for each frame: on the left the length of the
        // call that held it, on the right the block size it was told. At 4096 the left is 4096 for
        // 69632 frames and 2368 for the rest, while the right stays 4096 throughout.
        for (std::size_t start = 0; start < input.frames(); start += size) {
            const std::size_t frames = std::min(size, input.frames() - start);
            calls.insert(calls.end(), frames, static_cast<float>(frames));
            told.insert(told.end(), frames, static_cast<float>(size));
        }
        const Audio output = readAudio(directory.path("out.wav"));
        EXPECT_TRUE(output.channel(0) == calls);
        EXPECT_TRUE(output.channel(1) == told);
    }
}

// Names come from the plug-in; while Morvanta reports none, only the
// fixture below covers names.
TEST(Render, SetsMorvantaParametersByName)
{
    // Asks the plug-in itself for the names of parameters 0 and 4. The buffers start zeroed, so an
    // effect that writes nothing leaves an empty name, which leads to the skip below.
    vst2::HostedEffect probe(morvantaLibrary());
    char name[256] = {};
    probe.dispatch(effGetParamName, 0, 0, name);
    char other[256] = {};
    probe.dispatch(effGetParamName, 4, 0, other);
    if (name[0] == '\0' || other[0] == '\0')
        GTEST_SKIP() << "Morvanta.so reports no parameter names yet";

    std::string lower(name), upper(other);
    // The cast to unsigned char is needed: std::tolower and std::toupper are undefined for
    // negative values other than EOF, which a non-ASCII letter can give where char is signed.
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    const ToolRun run = renderTool({"--plugin", MORVANTA_PLUGIN_PATH, "--set", lower + "=0.8", "--set", upper + "=0.5",
                                    directory.path("in.wav"), directory.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // This run sets parameters 0 and 4 by index, so the results match only if the tool resolved
    // each name to the parameter it was read from.
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, 512, {{0, 0.8f}, {4, 0.5f}});
    EXPECT_EQ(firstDifference(readAudio(directory.path("out.wav")).samples, expected), -1);
}

TEST(Render, SetsParametersByNameInAnyCase)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    // The two gains differ, so names resolved to the wrong channel would show in the comparisons
    // below.
    const ToolRun run = renderTool({"--plugin", TEST_EFFECT_GAIN_PATH, "--set", "left=0.5", "--set", "RIGHT=0.25",
                                    directory.path("in.wav"), directory.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Audio output = readAudio(directory.path("out.wav"));
    EXPECT_EQ(firstDifference(output.channel(0), scaled(input.channel(0), 0.5f)), -1);
    EXPECT_EQ(firstDifference(output.channel(1), scaled(input.channel(1), 0.25f)), -1);
}

// An old plug-in: found as "main", and only the accumulating process, so
// the host must clear the outputs before each block. Equal as values: a
// cleared output plus -0 is +0.
TEST(Render, OldPluginsGetClearedOutputs)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    // The 72000 frames make 720 blocks of 100. An output buffer used again without clearing would
    // still hold the block before, and the effect would add to it, so the sound would go wrong
    // from the second block on.
    const ToolRun run = renderTool({"--plugin", TEST_EFFECT_LEGACY_PATH, "--block", "100", directory.path("in.wav"),
                                    directory.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(readAudio(directory.path("out.wav")).samples == input.samples);
}

// Any format libsndfile reads is read as libsndfile decodes it.
TEST(Render, ReadsEveryInputFormat)
{
    struct Format {
        const char* file;
        int format;
        int channels;
    };
    const Format formats[] = {
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},   {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2},
        {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1}, {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"in.w64", SF_FORMAT_W64 | SF_FORMAT_DOUBLE, 1},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        ScratchDirectory directory;
        Audio written = material(format.channels);
        written.format = format.format;
        writeAudio(directory.path(format.file), written);
        // The reference starts from the file as read back, not from written: PCM rounds the
        // samples and Vorbis is lossy, so the decoded audio is what the effect really gets.
        const Audio decoded = readAudio(directory.path(format.file));

        const ToolRun run = renderTool({"--plugin", MORVANTA_PLUGIN_PATH, "--block", "256",
                                        directory.path(format.file), directory.path("out.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<float> expected = renderInProcess(morvantaLibrary(), decoded, 256);
        EXPECT_EQ(firstDifference(readAudio(directory.path("out.wav")).samples, expected), -1);
    }
}

TEST(Render, WritesTheFormatTheExtensionNames)
{
    struct Format {
        const char* file;
        int format;
        double tolerance; // 0: exact; > 0: the largest difference from the float result; < 0: lossy
    };
    const Format formats[] = {
        {"out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0},
        {"OUT.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0},
        {"out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0 / (1 << 23)},
        {"out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0 / (1 << 23)},
        {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0 / (1 << 23)},
        {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0},
        {"out.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0},
    };
    ScratchDirectory directory;
    const Audio input = material(1);
    writeAudio(directory.path("in.wav"), input);
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, 512);
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        const ToolRun run =
            renderTool({"--plugin", MORVANTA_PLUGIN_PATH, directory.path("in.wav"), directory.path(format.file)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Audio output = readAudio(directory.path(format.file));
        EXPECT_EQ(output.format, format.format);
        EXPECT_EQ(output.channels, 2);
        EXPECT_EQ(output.sampleRate, 48000);
        ASSERT_EQ(output.frames(), input.frames());
        if (format.tolerance == 0.0) {
            EXPECT_EQ(firstDifference(output.samples, expected), -1);
        }
        // Only the 24-bit files go on to the measurement below. An exact format has just been
        // compared bit for bit; a lossy one, such as out.ogg with -1.0, skipped that, so just its
        // format, channels, rate and length are checked.
        if (format.tolerance <= 0.0)
            continue;
        double largest = 0.0;
        // Integer files cannot hold values beyond full scale, so the reference is clamped first.
        // Even +1.0 is stored as 8388607/8388608 at most, one 24-bit step short, which the
        // tolerance of 1/8388608 still admits.
        for (std::size_t i = 0; i < expected.size(); ++i)
            largest = std::max(largest, std::fabs(double(output.samples[i]) - std::clamp(expected[i], -1.0f, 1.0f)));
        EXPECT_LE(largest, format.tolerance);
    }
}

TEST(Render, SummaryGivesDurationAndLevels)
{
    struct Level {
        float amplitude;
        const char* gain;
        std::string levels;
    };
    // A square wave: its RMS equals its peak.
    const Level levels[] = {
        {0.5f, "0.25", "input peak -6.0 dBFS, RMS -6.0 dBFS; output peak -18.1 dBFS, RMS -18.1 dBFS"},
        {1.0f, "1", "input peak 0.0 dBFS, RMS 0.0 dBFS; output peak 0.0 dBFS, RMS 0.0 dBFS"},
        {0.0f, "1", "input peak -inf dBFS, RMS -inf dBFS; output peak -inf dBFS, RMS -inf dBFS"},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.levels);
        ScratchDirectory directory;
        std::vector<float> square(12000);
        // Twenty frames of one sign, then twenty of the other, so every sample has the same
        // magnitude. At 8000 Hz the 12000 frames last the 1.50 s expected below. In the first row
        // 0.5 is -6.02 dB, and 0.5 times 0.25 is 0.125, or -18.06 dB, which print as -6.0 and
        // -18.1.
        for (std::size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 20) % 2 ? level.amplitude : -level.amplitude;
        writeAudio(directory.path("in.wav"), interleaved(8000, {square, square}));
        const std::string output = directory.path("out.wav");
        const ToolRun run = renderTool({"--plugin", TEST_EFFECT_GAIN_PATH, "--set", std::string("0=") + level.gain,
                                        "--set", std::string("1=") + level.gain, directory.path("in.wav"), output});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string start = output + ": 1.50 s at 8000 Hz; " + level.levels + "; ";
        EXPECT_EQ(run.out.substr(0, start.size()), start) << run.out;
        // The speed varies from run to run, so just its unit is checked. With the count of one
        // newline below, this shows that the summary is a single line ending here.
        EXPECT_NE(run.out.find("x real time\n"), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// A file that cannot be opened reads as an empty string. The test below compares with text that is
// not empty, so a missing file fails there too.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(Render, FailureLeavesAnExistingOutputAlone)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), material(2));
    std::ofstream(directory.path("out.wav")) << "an earlier render";
    const ToolRun run = renderTool({"--plugin", MORVANTA_PLUGIN_PATH, "--set", "99=0.5", directory.path("in.wav"),
                                    directory.path("out.wav")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(contents(directory.path("out.wav")), "an earlier render");
    // The full set of names also catches a temporary file left behind, which a look at out.wav
    // alone would miss.
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"in.wav", "out.wav"}));
}

TEST(Render, SuccessReplacesAnExistingOutputWithAnOrdinaryFile)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), material(2));
    std::ofstream(directory.path("out.wav")) << "an earlier render";
    // A child process inherits the umask, so it is set before the tool starts: 0666 without 022 is
    // the 0644 checked below. It belongs to the whole test process, so it is put back before the
    // first ASSERT, which returns on failure and would leave it changed for later tests.
    const mode_t saved = umask(022);
    const ToolRun run =
        renderTool({"--plugin", MORVANTA_PLUGIN_PATH, directory.path("in.wav"), directory.path("out.wav")});
    umask(saved);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readAudio(directory.path("out.wav")).frames(), 72000u);
    struct stat status {};
    ASSERT_EQ(stat(directory.path("out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"in.wav", "out.wav"}));
}

// The fixture sends SIGINT to the tool in its third block, as Ctrl-C would.
TEST(Render, InterruptedRenderLeavesNothingAndEndsByTheSignal)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), material(2));
    const ToolRun run = renderTool({"--plugin", TEST_EFFECT_INTERRUPT_PATH, directory.path("in.wav"),
                                    directory.path("out.wav")});
    // The tool has to remove its work, print its message and then still die by SIGINT: catching
    // the signal and returning an ordinary exit code would not pass.
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_EQ(run.err, "morvanta-render: stopped by SIGINT; nothing written\n");
    EXPECT_EQ(directory.entries(), std::set<std::string>{"in.wav"});
}

// A process killed while it writes cleans nothing up: the output has no
// name until it is complete, so nothing is left, and an earlier output
// stays as it was.
TEST(Render, KilledRenderLeavesNothing)
{
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), material(2));
    std::ofstream(directory.path("out.wav")) << "an earlier render";
    const ToolRun run =
        renderTool({"--plugin", TEST_EFFECT_KILL_PATH, directory.path("in.wav"), directory.path("out.wav")});
    // SIGKILL cannot be caught, so no handler or destructor in the tool runs; entries() sees the
    // directory just as it stood at that moment.
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"in.wav", "out.wav"}));
    std::ifstream earlier(directory.path("out.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier render");
}

} // namespace
