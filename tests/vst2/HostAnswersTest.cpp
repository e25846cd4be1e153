// What the effect answers a host's capability and identity queries, and
// every other opcode, through the dispatcher of the built library.
#include "support/PluginFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Each test drives the built plug-in through its dispatcher and compares both the returned number
// and the bytes left in the host's buffer. Buffers start out filled with a known byte, so a write
// beyond the expected text shows as a changed byte. expectedAnswers holds what one call of an
// opcode does to a fresh effect, while canDo and identity gather answers that are compared again
// after the effect's state has been changed.
constexpr std::size_t kBuffer = 256;
// The fill is not zero, so a terminator the effect writes can be told from a byte it left alone.
constexpr unsigned char kFill = 0xA5;

// The dispatcher takes a mutable pointer, so the text is copied, terminator included: "2in2out"
// becomes a block of exactly 8 bytes.
VstIntPtr canDo(const vst2::HostedEffect& effect, const char* text)
{
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    return effect.dispatch(effCanDo, 0, 0, copy.data());
}

TEST(HostAnswers, CanDo)
{
    struct Case {
        const char* text;
        VstIntPtr answer;
    };
    // Three texts are known and must match exactly. The rest are near misses: another case, a
    // space before or after, a missing last letter, an extra one. They answer -1, not 0, which in
    // VST 2 would mean that the effect does not know.
    const Case cases[] = {
        {"plugAsChannelInsert", 1}, {"plugAsSend", 1},       {"2in2out", 1},
        {"plugassend", -1},         {"plugAsSend ", -1},     {"plugAs", -1},
        {"", -1},                   {"1in2out", -1},         {"receiveVstEvents", -1},
        {"2in2outx", -1},           {"PLUGASCHANNELINSERT", -1}, {" 2in2out", -1},
        {"plugAsChannelInser", -1}, {"sendVstMidiEvent", -1}, {"bypass", -1},
    };
    vst2::HostedEffect effect(builtPlugin());
    for (const Case& c : cases)
        EXPECT_EQ(canDo(effect, c.text), c.answer) << '"' << c.text << '"';
    // A null text counts as an unknown capability and must not be read.
    EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, nullptr), -1);
}

TEST(HostAnswers, OutputPinsWriteOnlyLabelAndFlags)
{
    vst2::HostedEffect effect(builtPlugin());
    struct Case {
        VstInt32 index;
        VstIntPtr answer;
        const char* label;
    };
    const Case cases[] = {{0, 1, "Left"}, {1, 1, "Right"}, {2, 0, nullptr}, {-1, 0, nullptr}, {1000, 0, nullptr}};
    // The expectation is a copy of the filled record with only the promised fields patched in, so
    // comparing the whole record also catches a write to any other field.
    for (const Case& c : cases) {
        VstPinProperties pin;
        std::memset(&pin, kFill, sizeof pin);
        std::strcpy(pin.label, "a much longer old label");
        VstPinProperties before = pin;
        EXPECT_EQ(effect.dispatch(effGetOutputProperties, c.index, 0, &pin), c.answer) << c.index;
        // A null label marks an index with no pin. The copy then stays unpatched, and the record
        // must come back exactly as it was filled.
        if (c.label) {
            // Only the label and its terminator are written. For "Left" that is 5 bytes, so the
            // old text from its sixth character on, "h longer old label", is still there.
            const std::size_t n = std::strlen(c.label) + 1;
            std::memcpy(before.label, c.label, n);
            before.flags = kVstPinIsActive | kVstPinIsStereo;
            EXPECT_EQ(pin.flags, 3);
            EXPECT_STREQ(pin.label + n, "a much longer old label" + n) << "the rest of the old label stays";
        }
        EXPECT_EQ(std::memcmp(&pin, &before, sizeof pin), 0) << c.index;
    }
}

// Indices 0 and 1 are real inputs of this effect, so their answer of 0 means that inputs are not
// described, not that the index is out of range.
TEST(HostAnswers, InputPinsAreNotDescribed)
{
    vst2::HostedEffect effect(builtPlugin());
    for (VstInt32 index : {0, 1, 2, -1}) {
        VstPinProperties pin;
        std::memset(&pin, kFill, sizeof pin);
        const VstPinProperties before = pin;
        EXPECT_EQ(effect.dispatch(effGetInputProperties, index, 0, &pin), 0);
        EXPECT_EQ(std::memcmp(&pin, &before, sizeof pin), 0);
    }
}

// The answer and what lands in the host's buffer for one call of every
// opcode, on a fresh effect, with index 0, value 0, opt 0 and a 256-byte
// buffer: bytes the table does not name must keep the host's fill.
struct Expected {
    VstIntPtr answer = 0;
    // Empty means that nothing is written, which differs from a written empty text: that one is a
    // single zero byte.
    std::string written; // text written from the first byte, terminator included
};

std::map<VstInt32, Expected> expectedAnswers()
{
    // Every opcode from 0 to 79 starts as "answers 0, writes nothing"; the lines below override
    // the ones that do more.
    std::map<VstInt32, Expected> table;
    for (VstInt32 opcode = 0; opcode <= 79; ++opcode)
        table[opcode] = {};
    // The length is passed explicitly because a string built from the pointer alone would drop the
    // terminator: "dB" has to count as 3 bytes.
    const auto text = [](const char* s) { return std::string(s, std::strlen(s) + 1); };
    table[effClose] = {1, ""};
    table[effGetProgramName] = {0, text("")};
    table[effGetParamLabel] = {0, text("dB")};
    table[effGetParamDisplay] = {0, text("7.826780")};
    table[effGetParamName] = {0, text("Drive")};
    table[effIdentify] = {0x4E764566, ""};
    table[effCanBeAutomated] = {1, ""};
    table[effGetNumProgramCategories] = {1, ""};
    table[effGetProgramNameIndexed] = {1, text("")};
    table[effGetOutputProperties] = {1, text("Left")};
    table[effSetBlockSizeAndSampleRate] = {1, ""};
    table[effGetVendorString] = {1, text("Ebbelund")};
    table[effGetProductString] = {1, text("Morvanta")};
    // The text asked about here is the buffer's fill, which names no capability.
    table[effCanDo] = {-1, ""};
    table[effGetTailSize] = {1, ""};
    table[effGetVstVersion] = {2200, ""};
    // The values just outside the table, -1 and 80, and both ends of the integer range must fall
    // through to the default answer.
    for (VstInt32 unknown : {-1, 80, 81, 1000, std::numeric_limits<VstInt32>::min(),
                             std::numeric_limits<VstInt32>::max()})
        table[unknown] = {};
    return table;
}

TEST(HostAnswers, EveryOpcodeHasItsDefinedAnswer)
{
    for (const auto& [opcode, expected] : expectedAnswers()) {
        // Some opcodes change or end the effect, so each gets its own and the order of the table
        // does not matter.
        vst2::HostedEffect effect(builtPlugin());
        std::array<unsigned char, kBuffer> buffer;
        buffer.fill(kFill);
        const VstIntPtr answer = effect.dispatch(opcode, 0, 0, buffer.data());
        // effClose has already ended the effect, so the wrapper has to let go of it before its
        // destructor runs.
        if (opcode == effClose)
            effect.release();
        EXPECT_EQ(answer, expected.answer) << "opcode " << opcode;

        std::array<unsigned char, kBuffer> want;
        want.fill(kFill);
        std::memcpy(want.data(), expected.written.data(), expected.written.size());
        // The table holds only text from the first byte on. This opcode also sets the flags
        // further into the record, so they are patched in at their offset.
        if (opcode == effGetOutputProperties) {
            const VstInt32 flags = 3;
            std::memcpy(want.data() + offsetof(VstPinProperties, flags), &flags, sizeof flags);
        }
        EXPECT_EQ(buffer, want) << "opcode " << opcode;
    }
}

TEST(HostAnswers, BaseAnswersForAnyArguments)
{
    vst2::HostedEffect effect(builtPlugin());
    char buffer[kBuffer];
    // 5 is the last parameter and 6 the first index past it; the answers do not depend on whether
    // the parameter exists.
    for (VstInt32 index : {0, 5, 6, -1, 1000}) {
        EXPECT_EQ(effect.dispatch(effCanBeAutomated, index), 1) << index;
        for (VstInt32 opcode : {effGetEffectName, effGetVendorVersion, effString2Parameter,
                                effGetParameterProperties, effSetBypass, effGetChunk, effSetChunk, effEditGetRect,
                                effEditOpen, effGetPlugCategory}) {
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(effect.dispatch(opcode, index, 1, buffer, 1.0f), 0) << opcode << " " << index;
            EXPECT_EQ(std::string(buffer, kBuffer), std::string(kBuffer, '#')) << opcode << " " << index;
        }
    }
    EXPECT_EQ(effect->flags & (effFlagsHasEditor | effFlagsProgramChunks | effFlagsIsSynth), 0);
    // The opcode table sends value 0, which cannot tell an echoed value from the default 0. 48000
    // can.
    EXPECT_EQ(effect.dispatch(effSetTotalSampleToProcess, 0, 48000), 48000);
}

struct Identity {
    std::string vendor, product;
    VstIntPtr tail, version, category, insert, send, stereo, other;
    std::string left, right;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further code.
    bool operator==(const Identity&) const = default;
};

Identity identity(const vst2::HostedEffect& effect)
{
    // One buffer serves both texts, so each is copied into the result before the next call
    // overwrites it.
    char text[kBuffer];
    Identity id;
    effect.dispatch(effGetVendorString, 0, 0, text);
    id.vendor = text;
    effect.dispatch(effGetProductString, 0, 0, text);
    id.product = text;
    id.tail = effect.dispatch(effGetTailSize);
    id.version = effect.dispatch(effGetVstVersion);
    id.category = effect.dispatch(effGetPlugCategory);
    id.insert = canDo(effect, "plugAsChannelInsert");
    id.send = canDo(effect, "plugAsSend");
    id.stereo = canDo(effect, "2in2out");
    id.other = canDo(effect, "offline");
    VstPinProperties pin{};
    effect.dispatch(effGetOutputProperties, 0, 0, &pin);
    id.left = pin.label;
    effect.dispatch(effGetOutputProperties, 1, 0, &pin);
    id.right = pin.label;
    return id;
}

TEST(HostAnswers, AnswersAreConstants)
{
    vst2::HostedEffect effect(builtPlugin());
    const Identity first = identity(effect);
    EXPECT_EQ(first.vendor, "Ebbelund");
    EXPECT_EQ(first.product, "Morvanta");
    EXPECT_EQ(first.tail, 1);

    for (int i = 0; i < 6; ++i)
        effect.setParameter(i, 0.9f);
    EXPECT_EQ(identity(effect), first);
    effect.dispatch(effSetProgram, 0, 0);
    char name[] = "Other";
    effect.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(identity(effect), first);
    effect.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(identity(effect), first);
    effect.dispatch(effMainsChanged, 0, 1);
    std::vector<float> audio(512, 0.5f);
    // All four channels share one buffer because only the identity is looked at afterwards, not
    // the sound.
    effect.processStereo(true, audio.data(), audio.data(), audio.data(), audio.data(), 512);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(identity(effect), first);
}

} // namespace
