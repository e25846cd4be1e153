// The renderer as a host of real effects that nobody here wrote, from
// Debian's packages (./scripts/test installs them; a test whose plug-in is
// not installed is skipped and says so):
//
//   LSP Slapback Delay Stereo (lsp-plugins-vst) asks for the time info in
//   every block; synced to the host, its delay in notes follows --tempo.
//   ZaMaximX2 (zam-plugins) looks ahead 10 ms and reports it as its latency
//   once it has processed its first block.
//   MVerb (dpf-plugins-vst) is a reverb that does not report its tail:
//   --tail renders it.
//   LSP Compressor Stereo (lsp-plugins-vst) keeps its state in chunks: a
//   program saved with --save-preset comes back with --preset.
#include "RenderMaterial.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSlapback = "/usr/lib/vst/lsp-plugins/slap-delay-stereo.so";
constexpr const char* kCompressor = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
constexpr const char* kMaximizer = "/usr/lib/vst/ZaMaximX2-vst.so";
constexpr const char* kReverb = "/usr/lib/vst/MVerb-vst.so";

// Runs the tool on a plug-in and keeps what each run printed: these
// plug-ins talk on their own (LSP warns about the chunk header of every
// preset it loads), and that is shown only when the test fails.
//
// Under AddressSanitizer the tool checks for leaks at exit, and these
// plug-ins leave some of their own behind: not ours to find here.
class ThirdParty : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* options = std::getenv("ASAN_OPTIONS")) {
            saved = options;
            setenv("ASAN_OPTIONS", (saved + ":detect_leaks=0").c_str(), 1);
        }
    }
    void TearDown() override
    {
        if (!saved.empty())
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        if (HasFailure())
            for (const auto& [command, run] : runs)
                std::cout << "morvanta-render" << command << "\n--- its output:\n"
                          << run.out << "--- its errors:\n" << run.err << "---\n";
    }

    ToolRun render(const ScratchDirectory& directory, const char* plugin, std::vector<std::string> options)
    {
        std::vector<std::string> arguments{"--quiet", "--plugin", plugin};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {directory.path("in.wav"), directory.path("out.wav")});
        std::string command;
        for (const std::string& argument : arguments)
            command += " " + argument;
        runs.emplace_back(command, renderTool(arguments));
        return runs.back().second;
    }

private:
    std::string saved;
    std::vector<std::pair<std::string, ToolRun>> runs;
};

#define SKIP_UNLESS_INSTALLED(plugin, package)                                                               \
    if (!std::filesystem::exists(plugin))                                                                    \
    GTEST_SKIP() << plugin << " is not installed: Debian's " package                                         \
                 << " could not be installed (./scripts/install-deps " package ")"

// The frame of the largest magnitude on the left.
std::size_t loudest(const Audio& audio)
{
    const std::vector<float> left = audio.channel(0);
    std::size_t at = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        if (std::fabs(left[i]) > std::fabs(left[at]))
            at = i;
    return at;
}

// One echo, half a bar late, wet only: at 120 BPM in 4/4 a bar is two
// seconds, so the echo comes a second after the impulse; at 90 BPM, 4/3 s.
TEST_F(ThirdParty, SlapbackDelayFollowsTheTempo)
{
    SKIP_UNLESS_INSTALLED(kSlapback, "lsp-plugins-vst");
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(48000, 96000, 1000));
    const std::vector<std::string> halfABar{"--set", "sync=1", "--set", "dm0=1", "--set", "df0=0.25", "--set", "dm=1"};
    for (const auto& [tempo, delay] : std::vector<std::pair<std::string, std::size_t>>{{"120", 48000}, {"90", 64000}}) {
        SCOPED_TRACE(tempo);
        std::vector<std::string> options = halfABar;
        options.insert(options.end(), {"--tempo", tempo});
        const ToolRun run = render(directory, kSlapback, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(loudest(readAudio(directory.path("out.wav"))), 1000 + delay);
    }
}

TEST_F(ThirdParty, MaximizerLatencyIsCompensated)
{
    SKIP_UNLESS_INSTALLED(kMaximizer, "zam-plugins");
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(48000, 48000, 1000));
    struct Case {
        std::vector<std::string> options;
        std::size_t at;
        const char* said;
    };
    const Case cases[] = {
        {{}, 1000, "; latency 480 frames, compensated;"},
        {{"--block", "64"}, 1000, "; latency 480 frames, compensated;"},
        {{"--no-latency-compensation"}, 1480, "; latency 480 frames, kept;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const ToolRun run = render(directory, kMaximizer, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        const Audio output = readAudio(directory.path("out.wav"));
        EXPECT_EQ(output.frames(), 48000u);
        EXPECT_EQ(loudest(output), c.at);
    }
}

double energy(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return sum;
}

// An impulse 1000 frames before the end, the reverb alone (Mix 1): without
// a tail, the file ends as the reverb starts; with --tail 2, two more
// seconds of it.
TEST_F(ThirdParty, ReverbTailIsRendered)
{
    SKIP_UNLESS_INSTALLED(kReverb, "dpf-plugins-vst");
    ScratchDirectory directory;
    writeAudio(directory.path("in.wav"), impulse(48000, 24000, 23000));
    const ToolRun cut = render(directory, kReverb, {"--set", "mix=1"});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(readAudio(directory.path("out.wav")).frames(), 24000u);

    const ToolRun run = render(directory, kReverb, {"--set", "mix=1", "--tail", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("; tail 2.00 s;"), std::string::npos) << run.out;
    const Audio output = readAudio(directory.path("out.wav"));
    ASSERT_EQ(output.frames(), 24000u + 96000u);
    const std::vector<float> left = output.channel(0);
    // Most of the reverb's energy lies in the tail.
    EXPECT_GT(energy(left, 24000, left.size()), energy(left, 0, 24000));
    EXPECT_GT(energy(left, 48000, 72000), 0.0) << "the reverb is still heard a second into the tail";
}

std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(ThirdParty, CompressorChunkComesBackFromItsPreset)
{
    SKIP_UNLESS_INSTALLED(kCompressor, "lsp-plugins-vst");
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    const std::vector<std::string> settings{"--set", "al=0.6", "--set", "at=0.5", "--set", "rt=0.6", "--set", "cr=0.5"};

    std::vector<std::string> saving = settings;
    saving.insert(saving.end(), {"--save-preset", directory.path("hard.fxp")});
    const ToolRun set = render(directory, kCompressor, saving);
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::string preset = slurp(directory.path("hard.fxp"));
    ASSERT_GT(preset.size(), 60u);
    EXPECT_EQ(preset.substr(8, 4), "FPCh") << "the compressor keeps its state in a chunk";
    const std::string withSettings = slurp(directory.path("out.wav"));

    const ToolRun plain = render(directory, kCompressor, {});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(slurp(directory.path("out.wav")), withSettings) << "the settings change what the compressor does";

    const ToolRun loaded = render(directory, kCompressor, {"--preset", directory.path("hard.fxp")});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_TRUE(slurp(directory.path("out.wav")) == withSettings) << "the preset restores what the settings did";
}

} // namespace
