#include "Vst2Plugin.h"

#include "dsp/DisplayText.h"

#include <cstring>

namespace morvanta {

namespace {

bool isParameter(VstInt32 index) { return index >= 0 && index < kNumParameters; }

} // namespace

Vst2Plugin::Vst2Plugin(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParameters)
{
    canMono();
    setNumInputs(kNumChannels);
    setNumOutputs(kNumChannels);
    canProcessReplacing();
    setUniqueID(kEffectId);
}

void Vst2Plugin::setParameter(VstInt32 index, float value)
{
    if (isParameter(index))
        core.setRaw(index, value);
}

float Vst2Plugin::getParameter(VstInt32 index)
{
    return isParameter(index) ? core.raw(index) : 0.0f;
}

// There is one program, and it stays the current one.
void Vst2Plugin::setProgram(VstInt32 /*program*/) {}

void Vst2Plugin::setProgramName(char* name) { core.setName(name); }

void Vst2Plugin::getProgramName(char* name) { core.copyName(name); }

bool Vst2Plugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    core.copyName(text);
    return true;
}

void Vst2Plugin::getParameterName(VstInt32 index, char* text)
{
    if (isParameter(index))
        std::strcpy(text, kParameters[index].name);
}

void Vst2Plugin::getParameterLabel(VstInt32 index, char* label)
{
    if (isParameter(index))
        std::strcpy(label, kParameters[index].label);
}

void Vst2Plugin::getParameterDisplay(VstInt32 index, char* text)
{
    if (isParameter(index))
        displayText(index, core.raw(index), text);
}

bool Vst2Plugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    constexpr const char* labels[kNumChannels] = {"Left", "Right"};
    if (index < 0 || index >= kNumChannels)
        return false;
    std::strcpy(properties->label, labels[index]);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool Vst2Plugin::getVendorString(char* text)
{
    std::strcpy(text, kVendorName);
    return true;
}

bool Vst2Plugin::getProductString(char* text)
{
    std::strcpy(text, kProductName);
    return true;
}

namespace {

// Compares up to and including the capability's terminator, so a host's text
// is never read further than that.
bool sameText(const char* text, const char* capability)
{
    for (std::size_t i = 0;; ++i) {
        if (text[i] != capability[i])
            return false;
        if (capability[i] == '\0')
            return true;
    }
}

} // namespace

VstInt32 Vst2Plugin::canDo(char* text)
{
    for (const char* capability : {"plugAsChannelInsert", "plugAsSend", "2in2out"})
        if (sameText(text, capability))
            return 1;
    return -1;
}

// 1 tells the host there is no tail; 0 would ask for its default.
VstInt32 Vst2Plugin::getGetTailSize() { return 1; }

// The base class keeps the rate it is given; the engine runs at the same. A
// rate the engine does not take leaves both as they were.
void Vst2Plugin::setSampleRate(float rate)
{
    if (!StereoEngine::takesSampleRate(rate))
        return;
    AudioEffectX::setSampleRate(rate);
    core.setSampleRate(sampleRate);
}

void Vst2Plugin::suspend() { core.reset(); }

void Vst2Plugin::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render(false, inputs, outputs, sampleFrames);
}

void Vst2Plugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    render(true, inputs, outputs, sampleFrames);
}

void Vst2Plugin::render(bool replacing, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (!inputs || !outputs)
        return;
    core.process(replacing, inputs, outputs, sampleFrames > 0 ? static_cast<std::uint32_t>(sampleFrames) : 0);
}

} // namespace morvanta
