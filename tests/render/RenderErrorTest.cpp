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
    // Becomes the last part of the test's name, through the function at the end of the table.
    // GoogleTest therefore needs it to be unique among the cases and made only of letters, digits
    // and underscores.
    const char* name;
    // The command line without the program's name, one element for each argument. A marker may
    // stand inside an argument, as in "3:@x.fxp".
    std::vector<std::string> arguments;
    // In the table, 2 goes with a command line that is refused as given, such as a bad value or an
    // output that is also the input. 1 goes with a file, folder, plug-in or parameter that turns
    // out to be missing or unusable.
    int exitCode;
    // The error line without the "morvanta-render: " in front and the newline behind, which the
    // test adds. It is expanded like the arguments, so a literal '@' or '#' cannot be written in
    // it.
    std::string message;
};

// The paths are macros that must be defined when this is compiled. A new fixture needs a branch of
// its own here: a word that matches none of them gives the Morvanta plug-in, not an error.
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
    // The cases count on this effect having parameters 0 to 4 but only four names to list, two of
    // them equal. "twin" is ambiguous for that reason, and it also shows that case is ignored when
    // names are compared.
    if (name == "gain")
        return TEST_EFFECT_GAIN_PATH;
    // This one also has parameters 0 to 4 but reports no names, so the expected error offers the
    // range of indices instead of a list.
    if (name == "nameless")
        return TEST_EFFECT_NAMELESS_PATH;
    // "#morvanta" has no branch above and arrives here.
    return MORVANTA_PLUGIN_PATH;
}

// Copies the text from left to right and puts a path in place of each marked word. With "--preset
// 3:@x.fxp: there is", the part up to "3:" is copied, "x.fxp" becomes a path in the directory, and
// the rest from the second colon on is copied. Arguments and messages both pass through here, so
// the same word gives the same path in each.
std::string expand(const std::string& text, const ScratchDirectory& directory)
{
    std::string result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find_first_of("@#", from);
        // When no marker is left, at is npos and the count is larger than the remaining text, so
        // substr stops at the end and the tail is copied whole. With from already at the end it
        // adds nothing.
        result += text.substr(from, at - from);
        if (at == std::string::npos)
            return result;
        // A word ends before a space, '=' or ':', or at the end of the text, where min turns npos
        // into a position the next substr accepts. The ending character is not skipped, so the
        // next round copies it. Other punctuation belongs to the word: "@stereo.wav;" passes
        // "stereo.wav;" to directory.path, and after a '#' it would keep the fixture's name from
        // matching.
        from = std::min(text.find_first_of(" =:", at), text.size());
        // Leaves out the marker itself. For "@out.wav", at is 0 and from is 8, so the word is the
        // 7 characters from position 1. A lone "@" gives an empty word.
        const std::string word = text.substr(at + 1, from - at - 1);
        // The search goes on in text, not in result, so an '@' or '#' within an inserted path is
        // never expanded.
        result += text[at] == '@' ? directory.path(word) : fixture(word);
    }
}

// The files each case starts with.
const std::set<std::string> kFiles = {"stereo.wav", "three.wav", "text.wav", "folder.wav", "link.wav", "text.so"};

// Must create exactly the names in kFiles, since the test compares the directory with that set
// after the run. A file added here has to be added there too.
void makeFiles(const ScratchDirectory& directory)
{
    // 4800 frames at 48000 Hz, a tenth of a second.
    const std::vector<float> tone(4800, 0.25f);
    writeAudio(directory.path("stereo.wav"), interleaved(48000, {tone, tone}));
    // One channel more than the tool accepts, in a file that is otherwise readable, so only the
    // channel count can be the reason for refusing it.
    writeAudio(directory.path("three.wav"), interleaved(48000, {tone, tone, tone}));
    // The extension is one the tool knows, so the refusal has to come from the contents. The
    // temporary stream closes at the end of the statement, which puts the text in the file before
    // the tool starts.
    std::ofstream(directory.path("text.wav")) << "not audio\n";
    // Long enough to hold a whole ELF header, which is 64 bytes in a 64-bit library. A shorter
    // file would make the loader complain of its length instead of an invalid header. It also
    // serves as an input whose extension is not an output format.
    std::ofstream(directory.path("text.so")) << std::string(200, '#') << '\n';
    // Serves twice: as an input that is a directory, and as an existing directory for
    // --output-dir.
    std::filesystem::create_directory(directory.path("folder.wav"));
    // A second name for stereo.wav. An output given as link.wav would overwrite the input, which
    // comparing the two paths as text would not reveal.
    std::filesystem::create_symlink(directory.path("stereo.wav"), directory.path("link.wav"));
}

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as
// Case. Without it, a failing case would be printed as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Fails : public testing::TestWithParam<Case> {};

// The one body that runs for every row of the table. The checks are EXPECTs, so a case that fails
// one still reports the others, and a wrong exit status is shown together with the message that
// came with it.
TEST_P(Fails, WithOneLineAndNoOutput)
{
    const Case& c = GetParam();
    // Each case gets its own directory, so a file left by one cannot hide or cause a failure in
    // another.
    ScratchDirectory directory;
    makeFiles(directory);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(expand(argument, directory));

    const ToolRun run = renderTool(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Compares the whole of stderr, so a warning or a second line fails the case as surely as a
    // wrong message. The same directory expands the message and the arguments, which makes the
    // paths agree.
    EXPECT_EQ(run.err, "morvanta-render: " + expand(c.message, directory) + "\n");
    EXPECT_EQ(run.out, "");
    // Equality catches both directions: an output or temporary file left behind, and a starting
    // file that was removed or renamed. Only names are compared, not contents.
    EXPECT_EQ(directory.entries(), kFiles);
}

// A plug-in and an input that both work, so that the output added by args is the only thing left
// to fail.
const std::vector<std::string> kIn{"--plugin", "#morvanta", "@stereo.wav"};

// Completes a command line with an output that could be written, so the fault under test lies in
// front. A case about the output passes its own back, and one that needs another order passes an
// empty one. Cases that must have no OUTPUT, such as those with --output-dir, list their arguments
// without this function.
std::vector<std::string> args(std::vector<std::string> front, std::vector<std::string> back = {"@out.wav"})
{
    // Both vectors are taken by value, so kIn stays as it is for the next case. args(kIn,
    // {"@out"}) gives --plugin, #morvanta, @stereo.wav, @out.
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// Several expected texts end in words from the system, the dynamic loader or a library, such as
// "invalid ELF header", and change if those do. Numeric limits are mostly tried just outside the
// range: block sizes 0 and 65537 for 1 to 65536, tempos 0 and 1000 for 1 to 999. The index
// 99999999999 does not fit in 32 bits, yet its message must repeat every digit. In the last case
// link.wav is no conflict, because outputs are named after the path given: only the repeated
// stereo.wav collides.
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
             "The following argument was not expected: --gain (see --help)"},
        Case{"ThreeFiles", args({"@stereo.wav", "@other.wav"}), 2,
             "give one INPUT and one OUTPUT, or several INPUTs with --output-dir DIR"},
        // Chains and the effect numbers of --set, --preset and --save-preset.
        Case{"SetForAnEffectNotInTheChain", args({"--set", "2:0=0.5", "@stereo.wav"}), 2,
             "--set 2:0=0.5: there is no effect 2; the chain has 1 effect"},
        Case{"SetForEffectZero", args({"--set", "0:0=0.5", "@stereo.wav"}), 2, "--set 0:0: effects are counted from 1"},
        Case{"PresetForAnEffectNotInTheChain",
             args({"--plugin", "#gain", "--plugin", "#gain", "--preset", "3:@x.fxp", "@stereo.wav"}), 2,
             "--preset 3:@x.fxp: there is no effect 3; the chain has 2 effects"},
        Case{"SecondEffectOfAChainIsMono", args({"--plugin", "#gain", "--plugin", "#mono", "@stereo.wav"}), 1,
             "#mono: the effect has 1 input and 1 output; rendering needs a stereo effect"},
        Case{"UnknownNameInTheSecondEffect",
             args({"--plugin", "#gain", "--plugin", "#gain", "--set", "2:Volume=0.5", "@stereo.wav"}), 1,
             "--set: the plug-in has no parameter named Volume; it has Left, Right, Twin, Twin"},
        Case{"SavePresetNotFxp", {"--save-preset", "@saved.fxb"}, 2, "--save-preset @saved.fxb: a program file is named .fxp"},
        Case{"SavePresetIntoAMissingFolder", {"--save-preset", "@nowhere/saved.fxp"}, 1,
             "cannot write @nowhere/saved.fxp: No such file or directory"},
        // Transport, tail, latency.
        Case{"TempoZero", args({"--tempo", "0", "@stereo.wav"}), 2,
             "--tempo 0: the tempo must be from 1 to 999 beats per minute"},
        Case{"TempoTooFast", args({"--tempo", "1000", "@stereo.wav"}), 2,
             "--tempo 1000: the tempo must be from 1 to 999 beats per minute"},
        Case{"TempoNotANumber", args({"--tempo", "fast", "@stereo.wav"}), 2,
             "Could not convert: --tempo = fast (see --help)"},
        Case{"TimeSignatureWithoutSlash", args({"--time-signature", "4", "@stereo.wav"}), 2,
             "--time-signature 4: expected N/D, such as 3/4 or 6/8"},
        Case{"TimeSignatureOfThirds", args({"--time-signature", "4/3", "@stereo.wav"}), 2,
             "--time-signature 4/3: the beats per bar must be from 1 to 99 and the note value 1, 2, 4, 8, 16, 32 or 64"},
        Case{"TimeSignatureOfNoBeats", args({"--time-signature", "0/4", "@stereo.wav"}), 2,
             "--time-signature 0/4: the beats per bar must be from 1 to 99 and the note value 1, 2, 4, 8, 16, 32 or 64"},
        Case{"TailNegative", args({"--tail=-1", "@stereo.wav"}), 2, "--tail -1: the tail must be from 0 to 3600 seconds"},
        Case{"TailTooLong", args({"--tail", "4000", "@stereo.wav"}), 2,
             "--tail 4000: the tail must be from 0 to 3600 seconds"},
        // Batches.
        Case{"JobsZero", {"--jobs", "0", "--output-dir", "@folder.wav", "@stereo.wav"}, 2,
             "--jobs 0: the number of jobs must be from 1 to 256"},
        Case{"FormatWithoutOutputDir", args({"--format", "flac", "@stereo.wav"}), 2,
             "--format goes with --output-dir; the OUTPUT's own extension names its format"},
        Case{"FormatUnknown", {"--format", "mp3", "--output-dir", "@folder.wav", "@stereo.wav"}, 2,
             "--format mp3: not a format this tool writes (wav, aif, aiff, flac, ogg or oga)"},
        Case{"OutputDirMissing", {"--output-dir", "@nowhere", "@stereo.wav"}, 1, "--output-dir @nowhere: no such directory"},
        Case{"OutputDirIsAFile", {"--output-dir", "@text.wav", "@stereo.wav"}, 1, "--output-dir @text.wav: not a directory"},
        Case{"OutputDirWithoutInputs", {"--output-dir", "@folder.wav"}, 2,
             "--output-dir @folder.wav: give the INPUT files to render into it"},
        Case{"OutputDirInputWithoutAFormat", {"--output-dir", "@folder.wav", "@text.so"}, 2,
             "@text.so: this tool does not write .so files; name a format with --format"},
        Case{"OutputDirOverwritesAnInput", {"--output-dir", "@", "@stereo.wav"}, 2,
             "@stereo.wav is the input file @stereo.wav; choose another --output-dir or --format"},
        Case{"OutputDirTwoInputsOneOutput", {"--output-dir", "@folder.wav", "@stereo.wav", "@link.wav", "@stereo.wav"}, 2,
             "@stereo.wav and @stereo.wav would both be written to @folder.wav/stereo.wav"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
