// Every way a render can fail: one line on stderr, a non-zero exit status,
// and no output file, finished or not, left behind.
#include "AudioFiles.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// In each case's arguments these words become paths: "@name" a file in
// the test's directory, "#fixture" a fixture library.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
};

std::string fixture(const std::string& name)
{
    if (name == "null")
        return TEST_EFFECT_NULL_PATH;
    if (name == "bad-magic")
        return TEST_EFFECT_BAD_MAGIC_PATH;
    if (name == "no-entry")
        return TEST_EFFECT_NO_ENTRY_PATH;
    if (name == "mono")
        return TEST_EFFECT_MONO_PATH;
    if (name == "gain")
        return TEST_EFFECT_GAIN_PATH;
    if (name == "nameless")
        return TEST_EFFECT_NAMELESS_PATH;
    return MORVANTA_PLUGIN_PATH;
}

std::string expand(const std::string& text, const ScratchDirectory& directory)
{
    std::string result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find_first_of("@#", from);
        result += text.substr(from, at - from);
        if (at == std::string::npos)
            return result;
        from = std::min(text.find_first_of(" =:", at), text.size());
        const std::string word = text.substr(at + 1, from - at - 1);
        result += text[at] == '@' ? directory.path(word) : fixture(word);
    }
}

// The files each case starts with.
const std::set<std::string> kFiles = {"stereo.wav", "three.wav", "text.wav", "folder.wav", "link.wav", "text.so"};

void makeFiles(const ScratchDirectory& directory)
{
    const std::vector<float> tone(4800, 0.25f);
    writeAudio(directory.path("stereo.wav"), interleaved(48000, {tone, tone}));
    writeAudio(directory.path("three.wav"), interleaved(48000, {tone, tone, tone}));
    std::ofstream(directory.path("text.wav")) << "not audio\n";
    std::ofstream(directory.path("text.so")) << std::string(200, '#') << '\n';
    std::filesystem::create_directory(directory.path("folder.wav"));
    std::filesystem::create_symlink(directory.path("stereo.wav"), directory.path("link.wav"));
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Fails : public testing::TestWithParam<Case> {};

TEST_P(Fails, WithOneLineAndNoOutput)
{
    const Case& c = GetParam();
    ScratchDirectory directory;
    makeFiles(directory);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(expand(argument, directory));

    const ToolRun run = renderTool(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, "morvanta-render: " + expand(c.message, directory) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(directory.entries(), kFiles);
}

const std::vector<std::string> kIn{"--plugin", "#morvanta", "@stereo.wav"};

std::vector<std::string> args(std::vector<std::string> front, std::vector<std::string> back = {"@out.wav"})
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

INSTANTIATE_TEST_SUITE_P(
    Render, Fails,
    testing::Values(
        // The input.
        Case{"MissingInput", args({"@missing.wav"}), 1, "cannot open @missing.wav: No such file or directory"},
        Case{"InputIsADirectory", args({"@folder.wav"}), 1, "cannot read @folder.wav: it is a directory"},
        Case{"InputIsNotAudio", args({"@text.wav"}), 1,
             "cannot read @text.wav: Format not recognised"},
        Case{"TooManyChannels", args({"@three.wav"}), 1, "@three.wav: 3 channels; the input must be mono or stereo"},
        // The output.
        Case{"UnknownExtension", args(kIn, {"@out.xyz"}), 2,
             "@out.xyz: unsupported output format, '.xyz' (write .wav, .aif, .aiff, .flac, .ogg or .oga)"},
        Case{"NoExtension", args(kIn, {"@out"}), 2,
             "@out: unsupported output format, no extension (write .wav, .aif, .aiff, .flac, .ogg or .oga)"},
        Case{"OutputIsTheInput", args(kIn, {"@stereo.wav"}), 2, "@stereo.wav is the input file; name another OUTPUT"},
        Case{"OutputLinksToTheInput", args(kIn, {"@link.wav"}), 2,
             "@link.wav is the input file; name another OUTPUT"},
        Case{"OutputFolderMissing", args(kIn, {"@nowhere/out.wav"}), 1,
             "cannot write @nowhere/out.wav: No such file or directory"},
        // The plug-in.
        Case{"LibraryMissing", args({"--plugin", "@missing.so", "@stereo.wav"}), 1,
             "cannot load the plug-in: @missing.so: cannot open shared object file: No such file or directory"},
        Case{"LibraryIsNotALibrary", args({"--plugin", "@text.so", "@stereo.wav"}), 1,
             "cannot load the plug-in: @text.so: invalid ELF header"},
        Case{"NoEntryPoint", args({"--plugin", "#no-entry", "@stereo.wav"}), 1,
             "#no-entry: not a VST 2.x plug-in (it exports neither VSTPluginMain nor main)"},
        Case{"EntryPointReturnsNull", args({"--plugin", "#null", "@stereo.wav"}), 1,
             "#null: the plug-in refused to start (its entry point returned null)"},
        Case{"RecordWithoutMagic", args({"--plugin", "#bad-magic", "@stereo.wav"}), 1,
             "#bad-magic: not a VST 2.x effect (the record has no VstP magic)"},
        Case{"MonoEffect", args({"--plugin", "#mono", "@stereo.wav"}), 1,
             "#mono: the effect has 1 input and 1 output; rendering needs a stereo effect"},
        Case{"ListWithABadLibrary", {"--plugin", "#null", "--list"}, 1,
             "#null: the plug-in refused to start (its entry point returned null)"},
        // Parameters.
        Case{"UnknownName", args({"--plugin", "#gain", "--set", "Volume=0.5", "@stereo.wav"}), 1,
             "--set: the plug-in has no parameter named Volume; it has Left, Right, Twin, Twin"},
        Case{"NameOfAPluginWithoutNames", args({"--plugin", "#nameless", "--set", "Left=0.5", "@stereo.wav"}), 1,
             "--set: the plug-in has no parameter named Left; it reports no names, so give an index, 0 to 4"},
        Case{"AmbiguousName", args({"--plugin", "#gain", "--set", "twin=0.5", "@stereo.wav"}), 1,
             "--set: 2 parameters are named twin; give the index instead"},
        Case{"IndexOutOfRange", args({"--plugin", "#gain", "--set", "5=0.5", "@stereo.wav"}), 1,
             "--set: no parameter 5; the plug-in's parameters are 0 to 4"},
        Case{"HugeIndex", args({"--plugin", "#gain", "--set", "99999999999=0.5", "@stereo.wav"}), 1,
             "--set: no parameter 99999999999; the plug-in's parameters are 0 to 4"},
        Case{"ValueNotANumber", args({"--set", "Drive=loud", "@stereo.wav"}), 2, "--set Drive=loud: 'loud' is not a number"},
        Case{"ValueWithTrailingText", args({"--set", "0=0.5dB", "@stereo.wav"}), 2,
             "--set 0=0.5dB: '0.5dB' is not a number"},
        Case{"ValueMissing", args({"--set", "0=", "@stereo.wav"}), 2, "--set 0=: '' is not a number"},
        Case{"ValueNan", args({"--set", "0=nan", "@stereo.wav"}), 2, "--set 0=nan: 'nan' is not a number"},
        Case{"ValueAboveOne", args({"--set", "0=1.5", "@stereo.wav"}), 2, "--set 0=1.5: the value must be from 0 to 1"},
        Case{"ValueBelowZero", args({"--set", "0=-0.1", "@stereo.wav"}), 2,
             "--set 0=-0.1: the value must be from 0 to 1"},
        Case{"SettingWithoutEquals", args({"--set", "Drive", "@stereo.wav"}), 2, "--set Drive: expected NAME=VALUE"},
        Case{"SettingWithoutName", args({"--set", "=0.5", "@stereo.wav"}), 2, "--set =0.5: no parameter name before '='"},
        // Block sizes and the rest of the command line.
        Case{"BlockZero", args({"--block", "0", "@stereo.wav"}), 2, "--block 0: the block size must be from 1 to 65536"},
        Case{"BlockTooLarge", args({"--block", "65537", "@stereo.wav"}), 2,
             "--block 65537: the block size must be from 1 to 65536"},
        Case{"BlockNegative", args({"--block=-5", "@stereo.wav"}), 2, "--block -5: the block size must be from 1 to 65536"},
        Case{"BlockNotANumber", args({"--block", "many", "@stereo.wav"}), 2,
             "Could not convert: --block = many (see --help)"},
        Case{"NoOutput", {"@stereo.wav"}, 2,
             "give an INPUT and an OUTPUT file, INPUTs with --output-dir DIR, or --list (see --help)"},
        Case{"ListWithFiles", args({"--list", "@stereo.wav"}), 2, "--list takes no INPUT or OUTPUT"},
        Case{"UnknownOption", args({"@stereo.wav", "@out.wav", "--gain"}, {}), 2,
             "The following argument was not expected: --gain (see --help)"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
