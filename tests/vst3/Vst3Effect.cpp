/*
 * Drives one plug-in instance through its component, processor and controller interfaces in host
 * order. The constructor initializes both halves, start configures the processor and switches it
 * on, the process overloads run blocks through the shared call member, and the destructor shuts
 * down in reverse. State travels as bytes in a MemoryStream, while values and texts come from the
 * controller. Only the constructor and destructor check created(); the other methods rely on it
 * being true.
 */
#include "Vst3Effect.h"

#include <cstring>

vst3::Uid firstClassId(const Vst3Module& module)
{
    vst3::Uid uid{};
    vst3::PClassInfo info{};
    if (module.factory() && module.factory()->getClassInfo(0, &info) == vst3::kResultOk)
        std::memcpy(uid.bytes, info.cid, sizeof uid.bytes);
    return uid;
}

Vst3Effect::Vst3Effect(const Vst3Module& module, const vst3::Uid& classId) : instance(module, classId)
{
    if (!created())
        return;
    component()->initialize(&host);
    controller()->initialize(&host);
    controller()->setComponentHandler(&handler);
}

Vst3Effect::~Vst3Effect()
{
    if (!created())
        return;
    // An instance that never went through start gets no switching-off calls.
    if (started) {
        processor()->setProcessing(0);
        component()->setActive(0);
    }
    // The handler is detached before the controller terminates. Both host and handler are declared
    // before instance, so they are destroyed after it and outlive its release.
    controller()->setComponentHandler(nullptr);
    controller()->terminate();
    component()->terminate();
}

vst3::tresult Vst3Effect::start(double rate, vst3::int32 mode, vst3::int32 sampleSize)
{
    // The 4096 is the largest block announced to the processor, so process calls must not exceed
    // it. Setup comes before setActive(1) because VST3 allows it only while the component is
    // inactive.
    vst3::ProcessSetup setup{mode, sampleSize, 4096, rate};
    const vst3::tresult result = processor()->setupProcessing(&setup);
    component()->activateBus(vst3::kAudio, vst3::kInput, 0, 1);
    component()->activateBus(vst3::kAudio, vst3::kOutput, 0, 1);
    vst3::SpeakerArrangement in = vst3::kStereo, out = vst3::kStereo;
    processor()->setBusArrangements(&in, 1, &out, 1);
    component()->setActive(1);
    processor()->setProcessing(1);
    started = true;
    // The remaining steps run even when the setup is refused, so the caller learns of a refusal
    // only from this result.
    return result;
}

vst3::tresult Vst3Effect::process(const float* const inputs[2], float* const outputs[2], int frames,
                                  vst3::IParameterChanges* changes, vst3::int32 mode)
{
    vst3::ProcessData& data = call.prepare(inputs, outputs, frames, changes, mode);
    const vst3::tresult result = processor()->process(&data);
    // The call advances whatever process answered, so a failed block counts like any other.
    call.advance();
    return result;
}

vst3::tresult Vst3Effect::process(const double* const inputs[2], double* const outputs[2], int frames,
                                  vst3::IParameterChanges* changes)
{
    vst3::ProcessData& data = call.prepare(inputs, outputs, frames, changes);
    const vst3::tresult result = processor()->process(&data);
    call.advance();
    return result;
}

vst3::tresult Vst3Effect::process(const float* left, const float* right, float* outLeft, float* outRight, int frames,
                                  vst3::IParameterChanges* changes)
{
    const float* const inputs[2] = {left, right};
    float* const outputs[2] = {outLeft, outRight};
    // The element type picks the float overload, and mode takes its default, kRealtime.
    return process(inputs, outputs, frames, changes);
}

std::vector<std::uint8_t> Vst3Effect::state()
{
    MemoryStream stream;
    if (component()->getState(&stream) != vst3::kResultOk)
        return {};
    return stream.bytes();
}

vst3::tresult Vst3Effect::setState(const std::vector<std::uint8_t>& bytes)
{
    MemoryStream stream(bytes);
    return component()->setState(&stream);
}

std::vector<double> Vst3Effect::values()
{
    std::vector<double> result;
    // The index doubles as the parameter ID, which holds only while IDs run from 0 without gaps.
    for (vst3::int32 i = 0; i < controller()->getParameterCount(); ++i)
        result.push_back(controller()->getParamNormalized(static_cast<vst3::ParamID>(i)));
    return result;
}

std::string Vst3Effect::text(vst3::ParamID id, double normalized)
{
    vst3::String128 string{};
    if (controller()->getParamStringByValue(id, normalized, string) != vst3::kResultOk)
        return "<refused>";
    return ascii(string);
}

std::string ascii(const vst3::TChar* text)
{
    std::string result;
    // The text must end in a zero unit. Each unit outside ASCII becomes one '?', so a surrogate
    // pair gives two.
    for (; *text; ++text)
        result.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return result;
}

// Each char is widened on its own, so only ASCII converts correctly; a multi-byte UTF-8 character
// would become several units.
std::u16string utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
