// Several inputs into one --output-dir: each rendered as it would be alone,
// the same whatever the number of jobs, one summary line each in the order
// given, and a file that fails reported without a trace in the directory
// while the others complete.
#include "InProcessRender.h"
#include "RenderMaterial.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// Runs the renderer as a tool on several files at once and checks its exit code, its two text
// streams and what stands in the output directory. Inputs fills a scratch directory with three
// readable files, one that is not audio and an empty "out" directory, and the tests pick from its
// paths by position. Outputs are compared as raw bytes between job counts, and one of them as
// samples with a render made in this process.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The newline that ends the text adds no empty last entry, so the size of the result is the number
// of lines printed.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

struct Inputs {
    explicit Inputs(const ScratchDirectory& directory)
    {
        Audio flac = material(1);
        flac.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        writeAudio(directory.path("b.flac"), flac);
        writeAudio(directory.path("a.wav"), material(2));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tool runs.
        std::ofstream(directory.path("bad.wav")) << "not audio\n";
        writeAudio(directory.path("c.wav"), impulse(44100, 20000, 100));
        std::filesystem::create_directory(directory.path("out"));
        // This order fixes the positions the tests use: 0 is a.wav, 1 is b.flac, 2 is the bad file
        // and 3 is c.wav.
        for (const char* name : {"a.wav", "b.flac", "bad.wav", "c.wav"})
            paths.push_back(directory.path(name));
    }
    std::vector<std::string> paths;
};

TEST(Batch, SameOutputsAtAnyNumberOfJobsAndTheBadFileReported)
{
    ScratchDirectory directory;
    const Inputs inputs(directory);
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        // Starting from an empty directory keeps the files of the first pass from standing in for
        // ones the second pass failed to write.
        std::filesystem::remove_all(directory.path("out"));
        std::filesystem::create_directory(directory.path("out"));
        std::vector<std::string> arguments{"--jobs", jobs, "--set", "1=1", "--set", "2=0.8", "--block", "100",
                                           "--output-dir", directory.path("out")};
        arguments.insert(arguments.end(), inputs.paths.begin(), inputs.paths.end());
        const ToolRun run = renderTool(arguments);
        // One unreadable input makes the exit code 1 although the other three files are written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "morvanta-render: cannot read " + directory.path("bad.wav") + ": Format not recognised\n");
        const std::vector<std::string> summaries = lines(run.out);
        // Stops the test here if the count is wrong, because the loop below indexes three
        // summaries.
        ASSERT_EQ(summaries.size(), 3u) << run.out;
        const char* names[] = {"a.wav", "b.flac", "c.wav"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(summaries[i].rfind(directory.path("out/") + names[i] + ": ", 0), 0u) << summaries[i];
        EXPECT_EQ(ScratchDirectory::entriesOf(directory.path("out")),
                  (std::set<std::string>{"a.wav", "b.flac", "c.wav"}));
        for (const char* name : names) {
            const std::string written = contents(directory.path("out/") + name);
            // The pass with one job stores the bytes and the pass with four compares with them.
            // EXPECT_TRUE keeps a failure from printing whole audio files.
            if (first.count(name)) {
                EXPECT_TRUE(written == first[name]) << name << " differs between --jobs 1 and 4";
            }
            first[name] = written;
        }
    }
    // Each is what Morvanta gives for it alone.
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), material(2), 100, {{1, 1.0f}, {2, 0.8f}});
    EXPECT_EQ(firstDifference(readAudio(directory.path("out/a.wav")).samples, expected), -1);
    // The input was 16-bit FLAC; the output stays FLAC but holds 24 bits.
    EXPECT_EQ(readAudio(directory.path("out/b.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
}

TEST(Batch, FormatNamesTheOutputsExtension)
{
    ScratchDirectory directory;
    const Inputs inputs(directory);
    // The leading dot and the capitals are deliberate: ".AIFF" must give the extension "aiff".
    const ToolRun run = renderTool({"--format", ".AIFF", "--output-dir", directory.path("out"), inputs.paths[0],
                                    inputs.paths[3]});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ScratchDirectory::entriesOf(directory.path("out")), (std::set<std::string>{"a.aiff", "c.aiff"}));
    EXPECT_EQ(readAudio(directory.path("out/c.aiff")).sampleRate, 44100);
}

// The fixture raises SIGINT in its third block: the batch stops, no job
// starts another file, and nothing is left of the files that were running.
TEST(Batch, InterruptedBatchLeavesNoPartialFile)
{
    ScratchDirectory directory;
    const Inputs inputs(directory);
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        // The bad file is left out, so the stop message is all that stderr may hold. The directory
        // is not cleared between passes, since each must leave it empty.
        const ToolRun run = renderTool({"--plugin", TEST_EFFECT_INTERRUPT_PATH, "--jobs", jobs, "--output-dir",
                                        directory.path("out"), inputs.paths[0], inputs.paths[1], inputs.paths[3]});
        EXPECT_EQ(run.signal, SIGINT);
        EXPECT_EQ(run.err, "morvanta-render: stopped by SIGINT; the files reported above are written, no others\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ScratchDirectory::entriesOf(directory.path("out")), std::set<std::string>{});
    }
}

} // namespace
