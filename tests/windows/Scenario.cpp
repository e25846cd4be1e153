/*
 * Drives an effect through a fixed list of calls and stores answers, texts and output samples in
 * an Observations under slash-separated names. Instance owns one effect and sends its calls
 * through the CallGuard; the observe functions make their calls on it and name the results. The
 * audio functions make fresh effects, so no state passes from one run to the next. Where
 * TestSignal makes the input its seed is fixed, so the order of draws and of blocks is part of the
 * result. runScenario closes its first effect before it makes the audio ones.
 */
#include "Scenario.h"

#include "vst2/Host.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The last index, kNumParameters - 1 = 5, is the oversampling switch, which the audio functions
// set apart from the other five.
constexpr int kNumParameters = 6;
constexpr VstInt32 kBlockSize = 1024;
// Eight levels of 512 frames each, so one audio run passes through the whole level table of
// TestSignal exactly once.
constexpr int kFrames = 4096;
constexpr std::size_t kTextBuffer = 256;

// One effect made through the entry point, closed at the end. Every call
// into the effect goes through the guard.
class Instance {
public:
    // Making the effect is itself a guarded call, so the guard member must be initialised before
    // call() runs here.
    Instance(vst2::EntryPoint entry, CallGuard& guard)
        : guard(guard), effect(call([&] { return entry(vst2::minimalHostCallback); }))
    {
    }
    ~Instance()
    {
        // A failed creation leaves a null pointer with no dispatcher to call. Otherwise effClose
        // ends the effect's life, and the pointer is not used after it.
        if (effect)
            dispatch(effClose);
    }
    // A copy would hold the same pointer and send effClose to it a second time.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    explicit operator bool() const { return effect != nullptr; }
    // Needs a created effect: test the instance with operator bool first. The same holds for the
    // calling methods below.
    const AEffect& record() const { return *effect; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const
    {
        return call([&] { return effect->dispatcher(effect, opcode, index, value, ptr, opt); });
    }

    void setParameter(VstInt32 index, float value) const
    {
        // The lambda returns a dummy 0 because call() keeps the result in a variable, which cannot
        // have type void.
        call([&] {
            effect->setParameter(effect, index, value);
            return 0;
        });
    }

    float getParameter(VstInt32 index) const
    {
        return call([&] { return effect->getParameter(effect, index); });
    }

    void process(bool replacing, float** inputs, float** outputs, VstInt32 frames) const
    {
        // Both pointers have one signature, so the flag only picks the function: processReplacing
        // overwrites the outputs, while process adds to what they already hold.
        call([&] {
            (replacing ? effect->processReplacing : effect->process)(effect, inputs, outputs, frames);
            return 0;
        });
    }

    // The answer to a text opcode and the text written into a zeroed buffer.
    void text(Observations& out, const std::string& name, VstInt32 opcode, VstInt32 index = 0,
              VstIntPtr value = 0) const
    {
        // Zeroing makes a text the effect did not write come out empty, and the last byte is set
        // to zero again after the call so that a completely filled buffer still ends.
        char buffer[kTextBuffer] = {};
        out.number(name + "/answer", dispatch(opcode, index, value, buffer));
        buffer[kTextBuffer - 1] = '\0';
        out.text(name + "/text", buffer);
    }

private:
    // Runs function between the guard's before() and after() and returns its result. The guard
    // takes only a plain function pointer and a context, so the callable and a slot for its result
    // travel together in a local struct, and run() unpacks them. The struct lives in this stack
    // frame, so invoke() must have finished the call when it returns.
    template <typename Function>
    auto call(Function function) const -> decltype(function())
    {
        struct Call {
            Function& function;
            decltype(function()) result{};
            static void run(void* self)
            {
                Call& call = *static_cast<Call*>(self);
                call.result = call.function();
            }
        } made{function};
        guard.before();
        guard.invoke(Call::run, &made);
        guard.after();
        return made.result;
    }

    // Members are initialised in the order they are declared, so guard has to stay above effect,
    // whose initialiser already calls through it.
    CallGuard& guard;
    AEffect* const effect;
};

// Deterministic test material from integer arithmetic and IEEE basic
// operations only, so that every platform feeds the same bits.
class TestSignal {
public:
    // The seed must not be zero: shifts and xors of zero give zero, and noise() would then return
    // 0 for ever.
    explicit TestSignal(std::uint32_t seed) : state(seed) {}

    // Uniform in [-0.5, 0.5), exact multiples of 2^-24.
    float noise()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Division by 256 leaves an integer from -8388608 to 8388607, which a float holds exactly,
        // and the scaling by a power of two adds no rounding. The ends are therefore -0.5 and 0.5
        // - 2^-24.
        return static_cast<float>(static_cast<std::int32_t>(state) / 256) * (1.0f / 16777216.0f);
    }

    // Noise over a triangle wave, at a level that changes every 512 frames:
    // first so small that many samples and results are subnormal (while the
    // effect's states are still small too), then full scale, quiet, loud
    // enough to saturate, silent and soft.
    std::vector<float> channel(int frames, int period)
    {
        static constexpr float kLevels[] = {1e-37f, 1.0f, 0.25f, 8.0f, 0.0f, 0.015625f, 2.0f, 0.5f};
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            // The wave rises for half a period and falls back. With period 200, phase 0 gives
            // -0.25, phase 100 gives 100/200 - 0.25 = 0.25, and phase 150 gives 50/200 - 0.25 = 0.
            // An odd period peaks slightly higher: 77 reaches 39/77 - 0.25, about 0.256.
            const int phase = i % period;
            const float triangle = static_cast<float>(phase < period / 2 ? phase : period - phase) /
                                       static_cast<float>(period) -
                                   0.25f;
            // Frame 1536 has level index 3 and is scaled by 8; from frame 4096 on the table
            // repeats. Noise is drawn in the silent stretch too, so the levels do not shift the
            // random sequence. Zero times a negative sum is -0.0, so silence holds zeros of both
            // signs.
            samples[static_cast<std::size_t>(i)] = kLevels[(i / 512) % 8] * (noise() + triangle);
        }
        return samples;
    }

private:
    std::uint32_t state;
};

// Addresses differ between runs and platforms, so only whether a pointer is null can be compared.
template <typename Pointer>
std::string presence(Pointer pointer)
{
    return pointer ? "set" : "null";
}

void observeRecord(const AEffect& e, Observations& out)
{
    out.number("record/magic", e.magic);
    out.add("record/dispatcher", presence(e.dispatcher));
    out.add("record/process", presence(e.process));
    out.add("record/setParameter", presence(e.setParameter));
    out.add("record/getParameter", presence(e.getParameter));
    out.number("record/numPrograms", e.numPrograms);
    out.number("record/numParams", e.numParams);
    out.number("record/numInputs", e.numInputs);
    out.number("record/numOutputs", e.numOutputs);
    out.number("record/flags", e.flags);
    out.number("record/resvd1", e.resvd1);
    out.number("record/resvd2", e.resvd2);
    out.number("record/initialDelay", e.initialDelay);
    out.number("record/realQualities", e.realQualities);
    out.number("record/offQualities", e.offQualities);
    out.bits("record/ioRatio", e.ioRatio);
    out.add("record/object", presence(e.object));
    out.add("record/user", presence(e.user));
    out.number("record/uniqueID", e.uniqueID);
    out.number("record/version", e.version);
    out.add("record/processReplacing", presence(e.processReplacing));
    out.add("record/processDoubleReplacing", presence(e.processDoubleReplacing));
    // The reserved bytes are reduced to one count, which is 0 exactly when all of them are zero.
    int nonZero = 0;
    for (char byte : e.future)
        nonZero += byte != 0;
    out.number("record/futureNonZeroBytes", nonZero);
}

void observePin(const Instance& effect, Observations& out, const char* kind, VstInt32 opcode, VstInt32 index)
{
    const std::string name = std::string("dispatcher/") + kind + std::to_string(index);
    VstPinProperties pin;
    // Fields that the effect leaves alone then read as zero instead of stack contents, whatever
    // its answer is.
    std::memset(&pin, 0, sizeof pin);
    out.number(name + "/answer", effect.dispatch(opcode, index, 0, &pin));
    pin.label[sizeof pin.label - 1] = '\0';
    // The copy is one byte longer than the field, so a short label that fills its field without a
    // terminator is kept whole. The long label is instead cut by one byte in place.
    char shortLabel[sizeof pin.shortLabel + 1] = {};
    std::memcpy(shortLabel, pin.shortLabel, sizeof pin.shortLabel);
    out.text(name + "/label", pin.label);
    out.text(name + "/shortLabel", shortLabel);
    out.number(name + "/flags", pin.flags);
    out.number(name + "/arrangementType", pin.arrangementType);
}

void observeDispatcher(const Instance& effect, Observations& out)
{
    effect.text(out, "dispatcher/effectName", effGetEffectName);
    effect.text(out, "dispatcher/vendor", effGetVendorString);
    effect.text(out, "dispatcher/product", effGetProductString);
    const struct {
        const char* name;
        VstInt32 opcode;
    } numbers[] = {
        {"vendorVersion", effGetVendorVersion},
        {"vstVersion", effGetVstVersion},
        {"plugCategory", effGetPlugCategory},
        {"tailSize", effGetTailSize},
        {"numProgramCategories", effGetNumProgramCategories},
        {"program", effGetProgram},
        {"identify", effIdentify},
        {"numMidiInputChannels", effGetNumMidiInputChannels},
        {"numMidiOutputChannels", effGetNumMidiOutputChannels},
        {"unknownOpcode", 200},
    };
    // These go out with index 0, value 0 and a null pointer, the defaults of dispatch().
    for (const auto& [name, opcode] : numbers)
        out.number(std::string("dispatcher/") + name, effect.dispatch(opcode));

    for (const char* capability : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "1in1out",
                                   "1in2out", "2in2out", "plugAsChannelInsert", "plugAsSend", "mixDryWet",
                                   "bypass", "receiveVstTimeInfo", "offline", "noRealTime", ""}) {
        // The dispatcher takes a pointer to writable memory, so it gets a copy rather than the
        // literal.
        std::string text = capability;
        out.number("dispatcher/canDo/" + Observations::quoted(capability),
                   effect.dispatch(effCanDo, 0, 0, text.data()));
    }
    // Runs from -1 to 6, while the parameters are 0 to 5, so one index beyond each end is asked
    // for as well.
    for (VstInt32 index = -1; index <= kNumParameters; ++index)
        out.number("dispatcher/canBeAutomated/" + std::to_string(index), effect.dispatch(effCanBeAutomated, index));
    // The audio runs pass two buffers each way, so index 2 asks about a pin beyond that pair.
    for (VstInt32 index = 0; index < 3; ++index) {
        observePin(effect, out, "input", effGetInputProperties, index);
        observePin(effect, out, "output", effGetOutputProperties, index);
    }

    effect.text(out, "dispatcher/programName", effGetProgramName);
    // The name is read before and after this call, and the second reading shows what the effect
    // kept of it. The rename stays in force for the indexed names that follow.
    char longName[] = "A program name longer than the record holds";
    out.number("dispatcher/setProgramName", effect.dispatch(effSetProgramName, 0, 0, longName));
    effect.text(out, "dispatcher/programNameAfterSet", effGetProgramName);
    for (VstInt32 index = -1; index <= 1; ++index)
        effect.text(out, "dispatcher/programNameIndexed/" + std::to_string(index), effGetProgramNameIndexed, index,
                    -1);
}

// Called before effOpen, so it records the values and texts that the effect has straight from the
// entry point. Indices -1 and 6 show how it answers outside its range.
void observeParameters(const Instance& effect, Observations& out)
{
    for (VstInt32 index = -1; index <= kNumParameters; ++index) {
        const std::string name = "parameters/" + std::to_string(index);
        out.bits(name + "/value", effect.getParameter(index));
        effect.text(out, name + "/name", effGetParamName, index);
        effect.text(out, name + "/label", effGetParamLabel, index);
        effect.text(out, name + "/display", effGetParamDisplay, index);
    }
}

// Display texts over raw values that include both ends, the defaults, the
// oversampling threshold and its neighbour below, and values outside [0, 1]
// up to ones whose curves overflow, and a NaN.
void observeTexts(const Instance& effect, Observations& out)
{
    static constexpr float kRawValues[] = {0.0f,       1.0f,        0.3f,  0.1f,      0.7f,       0.25f,
                                           0.5f,       0.49999997f, 0.75f, 0.9f,      0.2f,       0.123456789f,
                                           0.98765432f, 1e-7f,      0.01f, 0.333333f, 0.66666669f, -0.25f,
                                           1.5f,       100.0f,      -100.0f, std::numeric_limits<float>::quiet_NaN()};
    for (VstInt32 index = 0; index < kNumParameters; ++index) {
        // The value is put back after the table, so that each parameter is tried with the others
        // at their earlier values.
        const float saved = effect.getParameter(index);
        for (float raw : kRawValues) {
            // The bit pattern names the value without decimal rounding, and works for the NaN too:
            // 0.25 becomes 0x3e800000. That is ten characters and a terminator, which fits.
            char rawBits[16];
            std::snprintf(rawBits, sizeof rawBits, "0x%08lx",
                          static_cast<unsigned long>(std::bit_cast<std::uint32_t>(raw)));
            const std::string name = "texts/" + std::to_string(index) + "/" + rawBits;
            effect.setParameter(index, raw);
            // Reading the value back shows what the effect stored for a raw value outside [0, 1],
            // apart from how it displays it.
            out.bits(name + "/value", effect.getParameter(index));
            effect.text(out, name + "/display", effGetParamDisplay, index);
        }
        effect.setParameter(index, saved);
    }
}

struct AudioSettings {
    const char* name;
    float rate;
    // Covers parameters 0 to 4; the switch comes from the oversample argument of observeAudio, so
    // that a row can run both ways.
    float start[kNumParameters - 1];
    float later[kNumParameters - 1]; // from the middle of the run on
};

constexpr AudioSettings kAudioSettings[] = {
    {"defaults", 44100.0f, {0.3f, 0.1f, 0.1f, 0.1f, 0.7f}, {0.45f, 0.1f, 0.1f, 0.1f, 0.7f}},
    {"driven", 48000.0f, {0.9f, 0.95f, 0.85f, 0.8f, 0.6f}, {0.6f, 0.2f, 0.9f, 0.7f, 0.65f}},
    // Raw values far outside [0, 1], as a host may send: the curves overflow
    // to infinity and underflow to zero. The LFO rate stays moderate: from
    // raw values of about 12 up the phase grows past 2^60 within a block,
    // and there the C runtimes' cos differ (mingw-w64 reduces such arguments
    // with a 64-bit pi, and its cos of infinity is a NaN of the other sign).
    {"out-of-range", 44100.0f, {100.0f, 0.5f, 0.5f, 0.5f, -100.0f}, {-100.0f, 1.5f, 100.0f, -100.0f, 100.0f}},
};

// Irregular block lengths, none above the block size given to the effect.
constexpr int kBlockLengths[] = {1, 7, 31, 32, 33, 64, 100, 250, 511, 1024};

// Plays kFrames frames through a fresh effect in irregular blocks, with one change of parameters
// on the way, and records both output channels whole. The names look like
// audio-driven-os1-replacing/L/0, where the last number counts frames from the start of the run.
void observeAudio(vst2::EntryPoint entry, CallGuard& guard, const AudioSettings& settings, float oversample,
                  bool replacing, Observations& out)
{
    const std::string check = std::string("audio-") + settings.name + (oversample < 0.5f ? "-os0" : "-os1") +
                              (replacing ? "-replacing" : "-accumulating");
    Instance effect(entry, guard);
    if (!effect) {
        // A failed creation becomes an observation of its own, so it appears in the results
        // instead of passing as an absence of samples.
        out.add(check + "/created", "no");
        return;
    }
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, settings.rate);
    effect.dispatch(effSetBlockSize, 0, kBlockSize);
    effect.dispatch(effMainsChanged, 0, 1);
    for (VstInt32 index = 0; index < kNumParameters - 1; ++index)
        effect.setParameter(index, settings.start[index]);
    effect.setParameter(kNumParameters - 1, oversample);

    TestSignal signal(0x2545F491u);
    // Elements of a braced list are evaluated from left to right, so the left channel surely takes
    // the first 4096 draws and the right the next. Function arguments would not promise that
    // order.
    std::vector<float> in[2] = {signal.channel(kFrames, 200), signal.channel(kFrames, 77)};
    // The outputs start with known material: accumulating has something to add to, and a replacing
    // call that left samples unwritten would show it.
    TestSignal prefill(0x9E3779B9u);
    std::vector<float> output[2] = {prefill.channel(kFrames, 50), prefill.channel(kFrames, 90)};

    bool automated = false;
    for (int block = 0, done = 0; done < kFrames; ++block) {
        // The change waits for a block boundary. One pass over kBlockLengths sums to 2053 frames,
        // so the later values apply from frame 2053, the first boundary at or after 2048. The flag
        // keeps it to one change.
        if (!automated && done >= kFrames / 2) {
            for (VstInt32 index = 0; index < kNumParameters - 1; ++index)
                effect.setParameter(index, settings.later[index]);
            automated = true;
        }
        // The last block is cut to what remains: the second pass stands at frame 3082 before its
        // tenth block, which shrinks from 1024 to 1014.
        const int length = std::min(kBlockLengths[block % std::size(kBlockLengths)], kFrames - done);
        float* inputs[2] = {in[0].data() + done, in[1].data() + done};
        float* outputs[2] = {output[0].data() + done, output[1].data() + done};
        effect.process(replacing, inputs, outputs, length);
        done += length;
    }
    effect.dispatch(effMainsChanged, 0, 0);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < kFrames; ++i)
            out.bits(check + "/" + "LR"[channel] + "/" + std::to_string(i),
                     output[channel][static_cast<std::size_t>(i)]);
}

// Loud material, then silence long enough for every state to decay into
// subnormal floats and stay there, in irregular blocks; channel 1 hears
// subnormal noise in the silence. Only the end is observed, where the
// outputs are subnormal.
void observeDecay(vst2::EntryPoint entry, CallGuard& guard, float oversample, Observations& out)
{
    constexpr int kLoud = 1024;
    constexpr int kTotal = 20480;
    // Frames 19968 to 20479 are recorded, after 18944 frames of silence, about 0.43 s at this
    // rate.
    constexpr int kObserved = 512;
    const std::string check = std::string("decay-") + (oversample < 0.5f ? "os0" : "os1");
    Instance effect(entry, guard);
    if (!effect) {
        out.add(check + "/created", "no");
        return;
    }
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect.dispatch(effSetBlockSize, 0, kBlockSize);
    effect.dispatch(effMainsChanged, 0, 1);
    effect.setParameter(0, 0.6f);
    effect.setParameter(2, 0.7f);
    effect.setParameter(kNumParameters - 1, oversample);

    TestSignal signal(0x51ED270Bu);
    std::vector<float> in[2] = {std::vector<float>(kTotal, 0.0f), std::vector<float>(kTotal, 0.0f)};
    for (int i = 0; i < kTotal; ++i) {
        // Channel 0 draws noise only in the loud part, whereas the draw for channel 1 below
        // happens for each frame. Moving either draw changes the signal.
        in[0][static_cast<std::size_t>(i)] = i < kLoud ? 2.0f * signal.noise() : 0.0f;
        const float x = signal.noise();
        // The noise is at most 0.5 in size, so scaling by 2^-128 gives at most 2^-129, below the
        // smallest normal float, 2^-126.
        in[1][static_cast<std::size_t>(i)] = i < kLoud ? 1.5f * x : std::ldexp(x, -128);
    }
    std::vector<float> output[2] = {std::vector<float>(kTotal), std::vector<float>(kTotal)};
    for (int block = 0, done = 0; done < kTotal; ++block) {
        const int length = std::min(kBlockLengths[block % std::size(kBlockLengths)], kTotal - done);
        float* inputs[2] = {in[0].data() + done, in[1].data() + done};
        float* outputs[2] = {output[0].data() + done, output[1].data() + done};
        effect.process(true, inputs, outputs, length);
        done += length;
    }
    for (int channel = 0; channel < 2; ++channel)
        for (int i = kTotal - kObserved; i < kTotal; ++i)
            out.bits(check + "/" + "LR"[channel] + "/" + std::to_string(i), output[channel][static_cast<std::size_t>(i)]);
}


// A fresh effect at rate with the raw values given (the rest at their
// defaults), switched on as hosts do before processing.
void prepare(const Instance& effect, float rate, std::initializer_list<std::pair<VstInt32, float>> values)
{
    // Expects a created effect that has not been opened yet. Rate and block size are given before
    // the effect is switched on, and the parameters after it, in the order of the list.
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    effect.dispatch(effSetBlockSize, 0, kBlockSize);
    effect.dispatch(effMainsChanged, 0, 1);
    for (const auto& [index, value] : values)
        effect.setParameter(index, value);
}

// The frame number in a name is the index into the vector even when from is above 0, so a sample
// keeps its place in the run.
void observeOutputs(Observations& out, const std::string& check, const std::vector<float> (&output)[2], int from = 0)
{
    for (int channel = 0; channel < 2; ++channel)
        for (std::size_t i = static_cast<std::size_t>(from); i < output[channel].size(); ++i)
            out.bits(check + "/" + "LR"[channel] + "/" + std::to_string(i), output[channel][i]);
}

// The two worked examples: six samples right after construction, at the
// default raw values (direct) and with the switch on.
void observeWorkedExamples(vst2::EntryPoint entry, CallGuard& guard, Observations& out)
{
    for (float oversample : {0.25f, 1.0f}) {
        const std::string check = std::string("worked-example-") + (oversample < 0.5f ? "direct" : "oversampled");
        Instance effect(entry, guard);
        if (!effect) {
            out.add(check + "/created", "no");
            // The other path is still tried, since each has its own effect.
            continue;
        }
        prepare(effect, 44100.0f, {{kNumParameters - 1, oversample}});
        std::vector<float> in = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
        std::vector<float> output[2] = {std::vector<float>(6), std::vector<float>(6)};
        // Both channels read the same buffer but write separate ones, so a difference between L
        // and R comes from the effect.
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {output[0].data(), output[1].data()};
        effect.process(true, inputs, outputs, 6);
        observeOutputs(out, check, output);
    }
}

// One block of each length on a fresh effect, on both paths, at a usual
// rate and at one so low that the section coefficient reaches its limit.
void observeBlockLengths(vst2::EntryPoint entry, CallGuard& guard, Observations& out)
{
    // Lengths sit at and beside 8, 32 and 1024. The last three exceed the block size that
    // prepare() announces and are still passed in a single call.
    static constexpr int kLengths[] = {1, 2, 3, 7, 8, 9, 31, 32, 33, 100, 1023, 1024, 1025, 4097, 9000};
    for (float rate : {44100.0f, 500.0f}) {
        for (float oversample : {0.0f, 1.0f}) {
            const std::string check = "block-lengths-" + std::to_string(static_cast<int>(rate)) +
                                      (oversample < 0.5f ? "-os0" : "-os1");
            // Seeded afresh for each rate and path, so these four combinations hear the same
            // input, while successive lengths continue the noise. The levels restart with each
            // channel() call, so a block leaves the quietest level only from frame 512 on.
            TestSignal signal(0x3C6EF372u);
            for (int length : kLengths) {
                Instance effect(entry, guard);
                if (!effect) {
                    out.add(check + "/created", "no");
                    return;
                }
                prepare(effect, rate, {{0, 0.55f}, {2, 0.8f}, {kNumParameters - 1, oversample}});
                std::vector<float> in[2] = {signal.channel(length, 97), signal.channel(length, 41)};
                std::vector<float> output[2] = {std::vector<float>(static_cast<std::size_t>(length)),
                                                std::vector<float>(static_cast<std::size_t>(length))};
                float* inputs[2] = {in[0].data(), in[1].data()};
                float* outputs[2] = {output[0].data(), output[1].data()};
                effect.process(true, inputs, outputs, length);
                observeOutputs(out, check + "/" + std::to_string(length), output);
            }
        }
    }
}

// A long stream in blocks of random lengths, with parameters (the switch
// among them) set to random values between blocks and the effect switched
// off and on now and then, in both process variants.
void observeRandomStream(vst2::EntryPoint entry, CallGuard& guard, Observations& out)
{
    constexpr int kTotal = 40000;
    Instance effect(entry, guard);
    if (!effect) {
        out.add("random-stream/created", "no");
        return;
    }
    prepare(effect, 48000.0f, {});
    TestSignal signal(0x6A09E667u);
    std::vector<float> in[2] = {signal.channel(kTotal, 331), signal.channel(kTotal, 58)};
    std::vector<float> output[2] = {std::vector<float>(kTotal), std::vector<float>(kTotal)};
    // A second generator keeps the choices apart from the audio, so a change to the rolls leaves
    // the input as it is. It does shift all later choices.
    TestSignal dice(0xBB67AE85u);
    // An integer in [0, n) from the noise's 2^-24 steps.
    const auto roll = [&](int n) { return static_cast<int>((dice.noise() + 0.5f) * static_cast<float>(n)); };
    for (int done = 0; done < kTotal;) {
        // Gives 0, 1 or 2 changes. The noise plus 0.5 stays below 1, so a roll of 3 never yields
        // 3.
        for (int changes = roll(3); changes > 0; --changes) {
            // The index is drawn in a statement of its own: as two arguments of one call, the
            // draws could happen in either order, and compilers would disagree.
            const VstInt32 index = roll(kNumParameters);
            effect.setParameter(index, dice.noise() + 0.5f);
        }
        if (roll(16) == 0) {
            effect.dispatch(effMainsChanged, 0, 0);
            effect.dispatch(effMainsChanged, 0, 1);
        }
        // Half the blocks have 1 to 64 frames and the others 1 to 2048, which may exceed the
        // announced block size. The added 1 keeps a block from being empty, so the loop ends.
        const int length = std::min(1 + roll(roll(2) == 0 ? 64 : 2048), kTotal - done);
        float* inputs[2] = {in[0].data() + done, in[1].data() + done};
        float* outputs[2] = {output[0].data() + done, output[1].data() + done};
        // Three calls in four replace on average. The others add to output that is still zero
        // there, as blocks never overlap.
        effect.process(roll(4) != 0, inputs, outputs, length);
        done += length;
    }
    observeOutputs(out, "random-stream", output);
}

} // namespace

Observations runScenario(vst2::EntryPoint entry, CallGuard& guard)
{
    Observations out;
    {
        // The inner scope closes this effect before the audio runs. The record and parameters are
        // read before effOpen on purpose of order: opening first would observe a different state.
        Instance effect(entry, guard);
        out.add("record/created", effect ? "yes" : "no");
        if (!effect)
            return out;
        observeRecord(effect.record(), out);
        observeParameters(effect, out);
        effect.dispatch(effOpen);
        observeDispatcher(effect, out);
        observeTexts(effect, out);
    }
    // Three settings, two switch positions and two process variants make twelve runs, each on its
    // own effect.
    for (const AudioSettings& settings : kAudioSettings)
        for (float oversample : {0.0f, 1.0f})
            for (bool replacing : {true, false})
                observeAudio(entry, guard, settings, oversample, replacing, out);
    for (float oversample : {0.0f, 1.0f})
        observeDecay(entry, guard, oversample, out);
    observeWorkedExamples(entry, guard, out);
    observeBlockLengths(entry, guard, out);
    observeRandomStream(entry, guard, out);
    return out;
}
