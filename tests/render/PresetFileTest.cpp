// Preset files in and out of the renderer: good .fxp and .fxb files reach
// the effect as a DAW would load them, --save-preset writes what a DAW
// reads, and every broken file is one line on stderr, exit status 1 and
// nothing written.
#include "InProcessRender.h"
#include "RenderMaterial.h"
#include "ScratchDirectory.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Preset files built field by field, big-endian.
struct File {
    // The file so far. The field calls append to its end and return the same object, so a chain of
    // calls reads in file order.
    Bytes bytes;

    // Highest byte first, whatever this machine's order: 72 is appended as 00 00 00 48 in hex.
    File& word(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    // Reads exactly four characters, so the string must have at least that many. "CcnK" becomes
    // 0x43636E4B and lands in the file in reading order.
    File& text(const char* four) { return word(std::uint32_t(four[0]) << 24 | std::uint32_t(four[1]) << 16 |
                                               std::uint32_t(four[2]) << 8 | std::uint32_t(four[3])); }
    // Stores the float's bit pattern, not a converted number: 0.5f is 0x3F000000, appended as 3F
    // 00 00 00.
    File& value(float x) { return word(std::bit_cast<std::uint32_t>(x)); }
    File& name(const std::string& name)
    {
        // The field is 28 bytes whatever the name. Shorter names are padded with zeros, longer
        // ones are cut, and one of 28 or more characters leaves no closing zero.
        Bytes field(28, 0);
        std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 28));
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    File& raw(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Sets the byte size to what follows it.
    File& sized()
    {
        // The first 8 bytes, magic and size, are not counted: an 80-byte file gets 72. There must
        // be at least 8 bytes, or the subtraction wraps. Anything appended afterwards is not
        // counted either, so this call comes last.
        const auto size = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
        return *this;
    }
};

// Lays the fields out at fixed offsets that the patches and messages below rely on: magic 0, byte
// size 4, kind 8, format version 12, effect ID 16, effect version 20, value count 24, name 28,
// values 56. The size starts as 0 and is filled in by sized. Six values give 56 + 24 = 80 bytes.
File program(const char* id, const std::vector<float>& values, const std::string& name = "Test")
{
    File file;
    file.text("CcnK").word(0).text("FxCk").word(1).text(id).word(1).word(values.size()).name(name);
    for (float x : values)
        file.value(x);
    return file.sized();
}

// Same header as a program of values, but byte 56 holds the chunk's size and the chunk starts at
// byte 60. The parameter count is fixed at 2. A 10-byte chunk makes a file of 70 bytes.
File chunkProgram(const char* id, const Bytes& chunk, const std::string& name = "Chunk")
{
    File file;
    file.text("CcnK").word(0).text("FPCh").word(1).text(id).word(1).word(2).name(name).word(chunk.size()).raw(chunk);
    return file.sized();
}

File bank(const char* id, int version, const std::vector<File>& programs, int current = 0)
{
    File file;
    file.text("CcnK").word(0).text("FxBk").word(version).text(id).word(1).word(programs.size());
    // Version 2 takes the first 4 of the 128 bytes after the count for the current program,
    // version 1 leaves all 128 zero and ignores the argument. Either way the programs start at
    // byte 28 + 128 = 156.
    if (version == 2)
        file.word(current).raw(Bytes(124, 0));
    else
        file.raw(Bytes(128, 0));
    // Each program goes in as a complete file with its own magic and byte size, so an inner header
    // can be wrong while the outer one is right.
    for (const File& program : programs)
        file.raw(program.bytes);
    return file.sized();
}

// The count is fixed at 3 programs. With 128 reserved bytes after it, the chunk's size is at byte
// 156 and the chunk itself starts at 160.
File chunkBank(const char* id, const Bytes& chunk)
{
    File file;
    file.text("CcnK").word(0).text("FBCh").word(1).text(id).word(1).word(3).raw(Bytes(128, 0)).word(chunk.size()).raw(chunk);
    return file.sized();
}

// The chunk effect's own state: 'T', 'P' or 'B', then each program as two
// floats in this machine's order and a 24-byte name.
Bytes chunkState(char kind, const std::vector<std::pair<std::vector<float>, std::string>>& programs, int current = 0)
{
    // Only a bank has the third byte, which holds the current program's index.
    Bytes state(kind == 'B' ? 3 : 2);
    state[0] = 'T';
    state[1] = static_cast<std::uint8_t>(kind);
    if (kind == 'B')
        state[2] = static_cast<std::uint8_t>(current);
    for (const auto& [values, name] : programs) {
        // Copies exactly 8 bytes, so each program needs two floats, and its name may have at most
        // 24 characters to fit the field below. A program thus takes 32 bytes: a 'P' state is 34
        // bytes, a 'B' state of three programs 99.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
        state.insert(state.end(), bytes, bytes + 8);
        Bytes field(24, 0);
        std::memcpy(field.data(), name.data(), name.size());
        state.insert(state.end(), field.begin(), field.end());
    }
    return state;
}

// Works on a copy, so one good file can serve many cases. The four bytes from the offset must
// already exist; the length, and so the byte size in the header, stays as it was.
File patched(File file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file.bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return file;
}

// With sizeFollows the header is made to agree with the cut, so the reader gets past the size
// check and fails at the field itself. Without it the header still promises the old length. Below
// 8 bytes there is no whole size field to rewrite.
File cut(File file, std::size_t length, bool sizeFollows)
{
    file.bytes.resize(length);
    if (sizeFollows && length >= 8)
        file.sized();
    return file;
}

void save(const std::string& path, const Bytes& bytes)
{
    // The temporary stream is closed when the statement ends, so the tool finds the whole file on
    // disk.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

Bytes load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// The six values differ from one another and from the defaults listed in GoodFilesReachTheEffect,
// so a value that is swapped or not applied shows up.
const std::vector<float> kMorvanta{0.6f, 0.9f, 0.8f, 0.2f, 0.5f, 0.0f};

struct Broken {
    std::string name;
    File file;
    const char* plugin;
    std::string message; // after "PATH: "
};

// GoogleTest finds this overload through Broken's namespace and prints the case's name instead of
// a dump of its bytes.
void PrintTo(const Broken& c, std::ostream* out) { *out << c.name; }

// Builds the cases by changing one thing in a file that is otherwise good, each with the plugin to
// load and the exact message expected. The plugin matters because several messages depend on what
// the effect accepts: values or a chunk, how many parameters and how many programs.
std::vector<Broken> brokenFiles()
{
    const char* morvanta = MORVANTA_PLUGIN_PATH;
    const char* programs = HOST_EFFECT_PROGRAMS_PATH;
    const char* chunks = HOST_EFFECT_CHUNK_PATH;
    const File good = program("MRVN", kMorvanta);
    // Each program is 56 + 8 = 64 bytes, so the bank is 156 + 192 = 348. Being version 2, it has a
    // current program at byte 28 that a case can patch.
    const File threePrograms = bank("TstH", 2, {program("TstH", {0.1f, 0.2f}), program("TstH", {0.3f, 0.4f}),
                                               program("TstH", {0.5f, 0.6f})});
    // The numbers in the messages follow from the layout. A count of 0x7FFFFFFF asks for
    // 2147483647 * 4 = 8589934588 bytes, more than 32 bits can hold, so a wrapped product would
    // give another message. In BankProgramTruncated the outer size is rewritten after 3 bytes are
    // cut, which leaves the last program's own header promising 56 bytes where 53 remain.
    std::vector<Broken> cases{
        {"Empty", File{}, morvanta, "the file ends inside the file magic (4 bytes at byte 0, 0 left)"},
        {"WrongMagic", patched(good, 0, 0x52494646), morvanta,
         "not a VST preset (it starts with 'RIFF', not 'CcnK')"},
        {"UnknownKind", patched(good, 8, 0x46785858), morvanta,
         "unknown preset kind 'FxXX' (a program is 'FxCk' or 'FPCh', a bank 'FxBk' or 'FBCh')"},
        {"FormatVersion3", patched(good, 12, 3), morvanta, "format version 3 is not 1 or 2"},
        {"WrongId", program("ABCD", kMorvanta), morvanta,
         std::string("the preset is for the effect 'ABCD' (0x41424344), but ") + morvanta + " is 'MRVN' (0x4D52564E)"},
        {"ByteSizeBeyondTheFile", patched(good, 4, 1000), morvanta,
         "the header gives 1000 bytes after byte 8, but only 72 follow"},
        {"ByteSizeNegative", patched(good, 4, 0xFFFFFFFF), morvanta, "the byte size is negative (-1)"},
        {"ValueCountBeyondTheFile", patched(good, 24, 0x7FFFFFFF), morvanta,
         "the file ends inside the parameter values (8589934588 bytes at byte 56, 24 left)"},
        {"ValueCountNegative", patched(good, 24, 0x80000000), morvanta,
         "the parameter count is negative (-2147483648)"},
        {"MoreValuesThanParameters", program("MRVN", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}), morvanta,
         "7 parameter values, but the effect has 6 parameters"},
        {"ValueAboveOne", program("MRVN", {0.1f, 0.2f, 1.5f}), morvanta, "parameter 2 is 1.5, not from 0 to 1"},
        {"ValueNotANumber", program("MRVN", {std::nanf("")}), morvanta, "parameter 0 is nan, not from 0 to 1"},
        {"ChunkSizeBeyondTheFile", patched(chunkProgram("TstH", Bytes(10, 7)), 56, 1000), chunks,
         "the file ends inside the chunk (1000 bytes at byte 60, 10 left)"},
        {"ChunkForAnEffectOfValues", chunkProgram("MRVN", Bytes(10, 7)), morvanta,
         "it holds a chunk of state, but the effect takes parameter values"},
        {"BankChunkForAnEffectOfValues", chunkBank("TstH", Bytes(10, 7)), programs,
         "the bank is a chunk of state, but the effect takes parameter values"},
        {"BankOfMoreProgramsThanTheEffect", bank("MRVN", 1, {good, good}), morvanta,
         "the bank holds 2 programs, but the effect has 1 program"},
        {"BankCurrentProgramOutOfRange", patched(threePrograms, 28, 3), programs,
         "the current program is 3, but the bank holds 3"},
        {"BankProgramForAnotherEffect",
         bank("TstH", 1, {program("TstH", {0.1f}), program("ABCD", {0.2f})}), programs,
         "program 1: for effect 'ABCD', but the bank is for 'TstH'"},
        {"BankProgramWithTooManyValues", bank("TstH", 1, {program("TstH", {0.1f, 0.2f, 0.3f})}), programs,
         "program 0: 3 parameter values, but the effect has 2 parameters"},
        {"BankInsideABank", bank("TstH", 1, {bank("TstH", 1, {})}), programs,
         "program 0: a bank holds programs, not 'FxBk'"},
        {"BankProgramCountBeyondTheFile", patched(bank("TstH", 1, {program("TstH", {0.1f})}), 24, 1000), programs,
         "1000 programs cannot fit in the 60 bytes that follow"},
        {"BankProgramTruncated", cut(threePrograms, threePrograms.bytes.size() - 3, true), programs,
         "program 2: the header gives 56 bytes after byte 8, but only 53 follow"},
    };

    // A program cut short at each of its fields: once with its byte size
    // as written, once with a byte size that agrees with the cut.
    struct Field {
        // Bytes kept from the good program. The text beside it names the field in which reading
        // then stops.
        std::size_t length;
        std::string inside;
    };
    // Some cuts fall exactly before a field, leaving 0 bytes of it, and others inside one: at 40
    // the name, which starts at 28, has 12 of its 28 bytes, and at 79 the values have 23 of 24.
    const Field fields[] = {
        {2, "the file magic (4 bytes at byte 0, 2 left)"},
        {4, "the byte size (4 bytes at byte 4, 0 left)"},
        {6, "the byte size (4 bytes at byte 4, 2 left)"},
        {8, "the preset kind (4 bytes at byte 8, 0 left)"},
        {12, "the format version (4 bytes at byte 12, 0 left)"},
        {16, "the effect ID (4 bytes at byte 16, 0 left)"},
        {20, "the effect version (4 bytes at byte 20, 0 left)"},
        {24, "the parameter count (4 bytes at byte 24, 0 left)"},
        {28, "the program name (28 bytes at byte 28, 0 left)"},
        {40, "the program name (28 bytes at byte 28, 12 left)"},
        {56, "the parameter values (24 bytes at byte 56, 0 left)"},
        {79, "the parameter values (24 bytes at byte 56, 23 left)"},
    };
    for (const Field& field : fields) {
        const std::string length = std::to_string(field.length);
        cases.push_back({"TruncatedAt" + length, cut(good, field.length, true), morvanta,
                         "the file ends inside " + field.inside});
        // Under 8 bytes the size field itself is cut, so there is no stated size to disagree with
        // and the first variant is enough. From 8 on, the untouched header still says 72: cut at
        // 40, only 32 bytes follow.
        if (field.length >= 8)
            cases.push_back({"TruncatedAt" + length + "AsWritten", cut(good, field.length, false), morvanta,
                             "the header gives 72 bytes after byte 8, but only " + std::to_string(field.length - 8) +
                                 " follow"});
    }
    // This file is 70 bytes long with its chunk size at byte 56, so keeping 58 leaves 2 of the
    // size's 4 bytes.
    const File chunk = chunkProgram("TstH", Bytes(10, 7));
    cases.push_back({"ChunkTruncatedAtItsSize", cut(chunk, 58, true), chunks,
                     "the file ends inside the chunk size (4 bytes at byte 56, 2 left)"});
    // A bank of one 60-byte program is 216 bytes long. The cuts below fall 2 bytes into the count
    // at 24, 2 bytes into the current program at 28, 68 bytes into the reserved bytes at 32 and 6
    // bytes into the program at 156.
    const File banked = bank("TstH", 2, {program("TstH", {0.1f})});
    cases.push_back({"BankTruncatedAtItsCount", cut(banked, 26, true), programs,
                     "the file ends inside the program count (4 bytes at byte 24, 2 left)"});
    cases.push_back({"BankTruncatedAtItsCurrentProgram", cut(banked, 30, true), programs,
                     "the file ends inside the current program (4 bytes at byte 28, 2 left)"});
    cases.push_back({"BankTruncatedInItsReservedBytes", cut(banked, 100, true), programs,
                     "the file ends inside the reserved bytes (124 bytes at byte 32, 68 left)"});
    cases.push_back({"BankTruncatedInAProgram", cut(banked, 162, true), programs,
                     "1 program cannot fit in the 6 bytes that follow"});
    return cases;
}

// Gives each entry of brokenFiles a test of its own, so one wrong message does not hide the
// others.
class BrokenPreset : public testing::TestWithParam<Broken> {};

// The render and the preset to save both come after the preset to load, so
// neither may appear.
TEST_P(BrokenPreset, IsOneLineAndNothingWritten)
{
    const Broken& c = GetParam();
    ScratchDirectory directory;
    // A good input, so that the preset is the one thing that can stop the run.
    writeAudio(directory.path("in.wav"), impulse(48000, 1000, 10));
    save(directory.path("broken.fxp"), c.file.bytes);
    const ToolRun run = renderTool({"--plugin", c.plugin, "--preset", directory.path("broken.fxp"), "--save-preset",
                                    directory.path("saved.fxp"), directory.path("in.wav"), directory.path("out.wav")});
    EXPECT_EQ(run.exitCode, 1);
    // Compares the whole of stderr, so a second line or a missing newline fails as well.
    EXPECT_EQ(run.err, "morvanta-render: " + directory.path("broken.fxp") + ": " + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"in.wav", "broken.fxp"}));
}

// The case's name becomes part of the test's name. It must therefore be unique and use only
// letters, digits and underscores, as the names built from the cut lengths do.
INSTANTIATE_TEST_SUITE_P(Presets, BrokenPreset, testing::ValuesIn(brokenFiles()),
                         [](const testing::TestParamInfo<Broken>& info) { return info.param.name; });

TEST(Presets, MissingOrUnreadableFileIsOneLine)
{
    ScratchDirectory directory;
    std::filesystem::create_directory(directory.path("folder.fxp"));
    // The @ marks where the path goes, since the scratch directory is known only at run time.
    // "cannot open @: No such file or directory" is split there and joined again around the path.
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"missing.fxp", "cannot open @: No such file or directory"}, {"folder.fxp", "cannot read @: it is a directory"}}) {
        const std::string path = directory.path(name);
        // --list would print to stdout, so the empty stdout below shows that the preset fails
        // before anything is listed.
        const ToolRun run = renderTool({"--preset", path, "--list"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "morvanta-render: " + message.substr(0, message.find('@')) + path +
                               message.substr(message.find('@') + 1) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// A program file sets Morvanta exactly as --set does.
TEST(Presets, ProgramOfValuesSetsMorvantaAsTheSameSettingsDo)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    save(directory.path("hot.fxp"), program("MRVN", kMorvanta, "Hot").bytes);
    const ToolRun run = renderTool({"--quiet", "--preset", directory.path("hot.fxp"), "--block", "64",
                                    directory.path("in.wav"), directory.path("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<IndexedSetting> settings;
    // Passes all six values, so the expected render does not depend on the effect's defaults. Both
    // renders use blocks of 64.
    for (int i = 0; i < 6; ++i)
        settings.push_back({i, kMorvanta[i]});
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, 64, settings);
    EXPECT_EQ(firstDifference(readAudio(directory.path("out.wav")).samples, expected), -1);
}

// What the effect holds after each good file, read back through
// --save-preset: the saved program file, byte for byte.
TEST(Presets, GoodFilesReachTheEffect)
{
    struct Good {
        const char* name;
        const char* plugin;
        File file;
        // The exact bytes --save-preset must write after the load, which is how the test sees the
        // effect's state.
        File saved;
    };
    const std::vector<float> fewer{0.25f, 0.5f, 0.75f};
    const std::vector<float> defaults{0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f};
    // A file with three values sets the first three parameters; the other three must still hold
    // the effect's defaults in the saved file.
    const auto firstThree = std::vector<float>{0.25f, 0.5f, 0.75f, defaults[3], defaults[4], defaults[5]};
    const File a = program("TstH", {0.1f, 0.2f}, "First");
    const File b = program("TstH", {0.3f, 0.4f}, "Second");
    const File c = program("TstH", {0.5f, 0.6f}, "Third");
    // The last argument makes program 1 current, counting from 0, so the effect must end up on
    // "Two" with 0.3 and 0.4.
    const Bytes threeChunked = chunkState('B', {{{0.1f, 0.2f}, "One"}, {{0.3f, 0.4f}, "Two"}, {{0.5f, 0.6f}, "Six"}}, 1);
    const Bytes oneChunked = chunkState('P', {{{0.7f, 0.8f}, "Chunked"}});
    // Byte 20 is the effect version, which the builders write as 1. The files saved from the two
    // host effects carry 2 there, hence the patches. They leave the length alone, so the byte size
    // stays right. The version 2 bank asks for program 2 and must give "Third", while the version
    // 1 bank has no such field and must give "First".
    const Good cases[] = {
        {"ProgramOfValues", MORVANTA_PLUGIN_PATH, program("MRVN", kMorvanta, "Hot"), program("MRVN", kMorvanta, "Hot")},
        {"ProgramOfFewerValues", MORVANTA_PLUGIN_PATH, program("MRVN", fewer, "Few"), program("MRVN", firstThree, "Few")},
        {"BankVersion1", MORVANTA_PLUGIN_PATH, bank("MRVN", 1, {program("MRVN", kMorvanta, "Banked")}),
         program("MRVN", kMorvanta, "Banked")},
        {"BankVersion2ChoosesItsCurrentProgram", HOST_EFFECT_PROGRAMS_PATH, bank("TstH", 2, {a, b, c}, 2),
         patched(c, 20, 2)},
        {"BankVersion1StartsAtTheFirst", HOST_EFFECT_PROGRAMS_PATH, bank("TstH", 1, {a, b, c}),
         patched(a, 20, 2)},
        // A chunk carries the program's name; the name field of the file
        // is what the effect then says.
        {"ChunkProgram", HOST_EFFECT_CHUNK_PATH, chunkProgram("TstH", oneChunked),
         patched(chunkProgram("TstH", oneChunked, "Chunked"), 20, 2)},
        {"ChunkBank", HOST_EFFECT_CHUNK_PATH, chunkBank("TstH", threeChunked),
         patched(chunkProgram("TstH", chunkState('P', {{{0.3f, 0.4f}, "Two"}}), "Two"), 20, 2)},
    };
    for (const Good& good : cases) {
        SCOPED_TRACE(good.name);
        ScratchDirectory directory;
        // Banks are also written under the name in.fxp, so the tool has to tell the kind from the
        // contents, not from the extension.
        save(directory.path("in.fxp"), good.file.bytes);
        // No audio files are passed: loading and saving a preset is a complete run by itself.
        const ToolRun run = renderTool({"--plugin", good.plugin, "--preset", directory.path("in.fxp"), "--save-preset",
                                        directory.path("out.fxp")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(load(directory.path("out.fxp")), good.saved.bytes);
    }
}

// --set, saved, loaded and saved again: the same file, and the same render
// as the settings themselves give.
TEST(Presets, SavedSettingsComeBackUnchanged)
{
    ScratchDirectory directory;
    const Audio input = material(2);
    writeAudio(directory.path("in.wav"), input);
    // Settings may go by index or by name; LFORate is parameter 1, as the in-process settings
    // below show.
    const ToolRun saved = renderTool({"--set", "0=0.6", "--set", "LFORate=1", "--set", "5=1", "--save-preset",
                                      directory.path("a.fxp")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    // One run loads the preset, saves it again and renders, so the copy and the audio come from
    // the same load.
    const ToolRun again = renderTool({"--preset", directory.path("a.fxp"), "--save-preset", directory.path("b.fxp"),
                                      directory.path("in.wav"), directory.path("out.wav")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const Bytes a = load(directory.path("a.fxp"));
    EXPECT_EQ(load(directory.path("b.fxp")), a);
    // 56 bytes of header and name plus six 4-byte values. Checked with ASSERT because the next
    // comparison reads the first 28 bytes.
    ASSERT_EQ(a.size(), 80u);
    const Bytes header = program("MRVN", std::vector<float>(6)).bytes;
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 28), Bytes(header.begin(), header.begin() + 28));
    // The second run was given no --block, so the block size here has to match the tool's own,
    // 512. Parameters 2, 3 and 4 are left at their defaults on both sides.
    const std::vector<float> expected = renderInProcess(morvantaLibrary(), input, 512, {{0, 0.6f}, {1, 1.0f}, {5, 1.0f}});
    EXPECT_EQ(firstDifference(readAudio(directory.path("out.wav")).samples, expected), -1);
}

} // namespace
