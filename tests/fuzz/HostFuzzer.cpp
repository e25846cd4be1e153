// libFuzzer host: reads its input as a sequence of host operations on one or
// two effects created through the library's exported entry point, and checks
// after every operation what a host relies on.
#include "support/SameSamples.h"
#include "vst2/Host.h"
#include "vst2/PluginLibrary.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Far longer than the largest size writable() gives, 65, so at least 191 bytes behind each text
// stay as a guard and show a write past its end.
constexpr std::size_t kTextBuffer = 256;
// Not zero, so a '\0' that memchr() finds in a filled buffer was written by the effect.
constexpr unsigned char kFill = 0xA5;
constexpr float kDefaults[6] = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f};

// Does not return: abort() ends the process, libFuzzer reports the current input as a crash, and
// code after a failed check may rely on the condition it tested.
void fail(const char* what, long detail = 0)
{
    std::fprintf(stderr, "invariant broken: %s (%ld)\n", what, detail);
    std::abort();
}

// What the host knows of one effect: the values and name it last set.
struct Slot {
    // Null while the slot is closed, which tells the main loop to open it again before the next
    // operation.
    AEffect* effect = nullptr;
    // Kept as bit patterns, so that a NaN written to a parameter compares equal to itself and -0.0
    // does not pass for 0.0.
    std::array<std::uint32_t, 6> values{};
    std::string name;

    void open(vst2::EntryPoint entry)
    {
        effect = entry(vst2::minimalHostCallback);
        if (!effect || effect->magic != kEffectMagic)
            fail("the entry point gave no effect");
        for (int i = 0; i < 6; ++i)
            values[i] = std::bit_cast<std::uint32_t>(kDefaults[i]);
        name.clear();
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void close()
    {
        if (dispatch(effClose, 0, 0, nullptr, 0.0f) != 1)
            fail("effClose did not answer 1");
        effect = nullptr;
    }

    // Stops at the first '\0' or after 23 characters, so a 40-character name is expected back as
    // its first 23, which with the terminator fill the 24 bytes check() allows.
    void nameSet(const char* text) { name = std::string(text, strnlen(text, 23)); }

    void check()
    {
        for (VstInt32 i = 0; i < 6; ++i)
            if (std::bit_cast<std::uint32_t>(effect->getParameter(effect, i)) != values[i])
                fail("a parameter does not read back the last value written", i);
        for (VstInt32 i : {-1, 6, 1 << 30})
            if (effect->getParameter(effect, i) != 0.0f)
                fail("a parameter outside the range reads other than 0", i);
        char text[kTextBuffer];
        std::memset(text, kFill, sizeof text);
        dispatch(effGetProgramName, 0, 0, text, 0.0f);
        // The search for the terminator must come first: comparing name with text reads on to a
        // '\0', and only a hit within 24 bytes bounds that read.
        if (!std::memchr(text, '\0', 24) || name != text)
            fail("the program name is not the last one set");
    }
};

// How many bytes from the start of the host's buffer an opcode may write,
// its terminator included; 0 for opcodes that write nothing.
std::size_t writable(VstInt32 opcode)
{
    // An opcode without a case gets 0, and checkText() then expects the whole buffer untouched, so
    // an opcode that starts to answer with text needs its size here.
    switch (opcode) {
    case effGetProgramName:
    case effGetProgramNameIndexed:
        return 24;
    case effGetParamLabel:
    case effGetParamDisplay:
        return 9;
    case effGetParamName:
        return 11;
    case effGetEffectName:
        return 33;
    case effGetVendorString:
    case effGetProductString:
        return 65;
    default:
        return 0;
    }
}

void checkText(VstInt32 opcode, const unsigned char* buffer)
{
    const std::size_t limit = writable(opcode);
    for (std::size_t i = limit; i < kTextBuffer; ++i)
        if (buffer[i] != kFill)
            fail("written past the text's size", opcode);
    // A first byte still equal to the fill is taken as no answer, so an effect that declines an
    // index passes without a terminator.
    if (limit > 0 && buffer[0] != kFill && !std::memchr(buffer, '\0', limit))
        fail("a text is not terminated within its size", opcode);
}

void checkPin(VstInt32 opcode, const VstPinProperties& pin)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&pin);
    for (std::size_t i = offsetof(VstPinProperties, arrangementType); i < sizeof pin; ++i)
        if (bytes[i] != kFill)
            fail("a pin field other than label and flags was written", opcode);
    if (bytes[0] != kFill && !std::memchr(pin.label, '\0', sizeof pin.label))
        fail("a pin label is not terminated", opcode);
    if (opcode == effGetInputProperties)
        for (std::size_t i = 0; i < sizeof pin; ++i)
            if (bytes[i] != kFill)
                fail("input pin properties were written");
}

VstInt32 pickOpcode(FuzzedDataProvider& data)
{
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-1, 81) : data.ConsumeIntegral<VstInt32>();
}

VstInt32 pickIndex(FuzzedDataProvider& data)
{
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-2, 7) : data.ConsumeIntegral<VstInt32>();
}

float pickFloat(FuzzedDataProvider& data) { return std::bit_cast<float>(data.ConsumeIntegral<std::uint32_t>()); }

void dispatchAny(Slot& slot, FuzzedDataProvider& data)
{
    const VstInt32 opcode = pickOpcode(data);
    const VstInt32 index = pickIndex(data);
    const VstIntPtr value = data.ConsumeBool() ? data.ConsumeIntegralInRange<VstIntPtr>(-2, 2)
                                               : data.ConsumeIntegral<VstIntPtr>();
    const float opt = pickFloat(data);
    const bool pinOpcode = opcode == effGetInputProperties || opcode == effGetOutputProperties;

    // Goes through close() so the slot forgets the effect; a plain dispatch would leave a pointer
    // that check() then uses.
    if (opcode == effClose) {
        slot.close();
        return;
    }
    // About one call in eight passes no buffer. The model stays as it is, so effSetProgramName
    // with a null text must leave the name unchanged.
    if (data.ConsumeIntegralInRange(0, 7) == 0) {
        slot.dispatch(opcode, index, value, nullptr, opt);
        return;
    }
    if (pinOpcode) {
        auto pin = std::make_unique<VstPinProperties>();
        std::memset(pin.get(), kFill, sizeof *pin);
        slot.dispatch(opcode, index, value, pin.get(), opt);
        checkPin(opcode, *pin);
        return;
    }
    auto buffer = std::make_unique<unsigned char[]>(kTextBuffer);
    std::memset(buffer.get(), kFill, kTextBuffer);
    std::string text;
    if (opcode == effSetProgramName || opcode == effCanDo) {
        // At most 40 characters and the terminator, 41 of the 256 bytes. The text may hold a '\0'
        // of its own, at which nameSet() ends the name.
        text = data.ConsumeRandomLengthString(40);
        std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    }
    std::vector<unsigned char> before(buffer.get(), buffer.get() + kTextBuffer);
    const VstIntPtr answer = slot.dispatch(opcode, index, value, buffer.get(), opt);
    if (opcode == effSetProgramName) {
        // Reads the buffer after the call, which gives the sent name because the comparison below
        // aborts if the effect changed it.
        slot.nameSet(reinterpret_cast<const char*>(buffer.get()));
        if (std::memcmp(before.data(), buffer.get(), kTextBuffer) != 0)
            fail("setting the program name wrote into the host's text");
    } else if (opcode == effCanDo) {
        if (answer != 1 && answer != -1)
            fail("canDo answered other than 1 or -1", answer);
    } else {
        checkText(opcode, buffer.get());
    }
}

void processAny(Slot& slot, FuzzedDataProvider& data)
{
    const bool replacing = data.ConsumeBool();
    const bool inPlace = data.ConsumeBool();
    const int frames = data.ConsumeIntegralInRange(-2, 10000);
    // Even a block of no samples, frames from -2 to 0, gets one real sample, so there is something
    // to compare afterwards.
    const std::size_t n = frames > 0 ? static_cast<std::size_t>(frames) : 1;

    // The leading samples come from the input, any bits; the rest repeat them.
    std::vector<std::unique_ptr<float[]>> in, out;
    for (int c = 0; c < 2; ++c) {
        in.emplace_back(new float[n]);
        out.emplace_back(new float[n]);
        const std::size_t given = data.ConsumeIntegralInRange<std::size_t>(0, 16);
        std::vector<float> pattern;
        for (std::size_t i = 0; i < given; ++i)
            pattern.push_back(pickFloat(data));
        // An empty pattern would make the index below a remainder by zero. With 16 samples given,
        // sample 39 repeats number 39 % 16 = 7.
        if (pattern.empty())
            pattern.push_back(0.25f);
        for (std::size_t i = 0; i < n; ++i) {
            in[c][i] = pattern[i % pattern.size()];
            out[c][i] = 0.5f;
        }
    }
    float* inputs[2] = {in[0].get(), in[1].get()};
    float* outputs[2] = {inPlace ? in[0].get() : out[0].get(), inPlace ? in[1].get() : out[1].get()};
    // Copied once the in-place choice is made, so it holds what the left output buffer contained
    // before the call, be that input or 0.5.
    std::vector<float> keptLeft(outputs[0], outputs[0] + n);
    (replacing ? slot.effect->processReplacing : slot.effect->process)(slot.effect, inputs, outputs, frames);
    if (frames <= 0 && !sameSamples(keptLeft.data(), outputs[0], n))
        fail("a block of no samples wrote samples", frames);
}

vst2::EntryPoint pluginEntry()
{
    // Loaded on the first call and kept for the life of the process, so entry points handed out
    // stay valid between inputs.
    static const vst2::PluginLibrary library(MORVANTA_PLUGIN_PATH);
    return library.entryPoint();
}

} // namespace

// Loading the library before fuzzing starts lets libFuzzer see its coverage.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    try {
        pluginEntry();
    } catch (const vst2::PluginError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fail("the library does not load or has no entry point");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const vst2::EntryPoint entry = pluginEntry();

    FuzzedDataProvider data(bytes, size);
    Slot slots[2];
    slots[0].open(entry);
    // Each pass draws a slot and an operation, taking at least a byte while any remain, so the
    // loop ends.
    while (data.remaining_bytes() > 0) {
        Slot& slot = slots[data.ConsumeIntegralInRange(0, 1)];
        const int operation = data.ConsumeIntegralInRange(0, 9);
        if (!slot.effect) {
            slot.open(entry);
            continue;
        }
        switch (operation) {
        case 0:
            slot.close();
            continue;
        case 1:
        case 2:
            dispatchAny(slot, data);
            break;
        case 3: {
            const VstInt32 index = pickIndex(data);
            const float value = pickFloat(data);
            slot.effect->setParameter(slot.effect, index, value);
            // An index outside 0 to 5 leaves the model alone, so check() demands that the effect
            // ignored the write.
            if (index >= 0 && index < 6)
                slot.values[static_cast<std::size_t>(index)] = std::bit_cast<std::uint32_t>(value);
            break;
        }
        case 4:
        case 5:
            processAny(slot, data);
            break;
        case 6:
            slot.dispatch(data.ConsumeBool() ? effSetSampleRate : effSetBlockSizeAndSampleRate, 0,
                          data.ConsumeIntegral<VstInt32>(), nullptr, pickFloat(data));
            break;
        case 7:
            slot.dispatch(effMainsChanged, 0, data.ConsumeIntegralInRange<VstIntPtr>(-1, 2), nullptr, 0.0f);
            break;
        case 8: {
            std::string text = data.ConsumeRandomLengthString(60);
            slot.dispatch(effSetProgramName, 0, 0, text.data(), 0.0f);
            slot.nameSet(text.c_str());
            break;
        }
        case 9:
            // Any program number, and the model is not told: switching programs must change
            // neither values nor name.
            slot.dispatch(effSetProgram, 0, data.ConsumeIntegral<VstIntPtr>(), nullptr, 0.0f);
            break;
        }
        // dispatchAny() may have drawn effClose, which leaves no effect to check.
        if (slot.effect)
            slot.check();
    }
    for (Slot& slot : slots)
        if (slot.effect)
            slot.close();
    return 0;
}
