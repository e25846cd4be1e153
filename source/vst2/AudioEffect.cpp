/*
 * Turns the plain function calls a host makes through the AEffect record into virtual calls on the
 * C++ object behind it. The constructor fills the record with the entry functions and stores its
 * own address in object; each entry recovers the object from there and does nothing when there is
 * none. Opcodes go through dispatchEntry to the virtual dispatcher, where a derived class's
 * override sees them first, while audio and parameter values have entries of their own. effClose
 * deletes the object, so it must be the last call on a record.
 */
#include "AudioEffect.h"

#include "dsp/FloatingPointMode.h"

#include <cmath>

namespace morvanta {

// The host's calls run in the floating-point mode the audio runs in, so that
// nothing the effect computes in them depends on the host's mode; the
// process entries leave that to the effect, which pins it once per block.
namespace {

AudioEffect* effectOf(AEffect* effect)
{
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// With noexcept, an exception escaping a virtual call ends the process here instead of unwinding
// through the host's frames.
VstIntPtr VSTCALLBACK dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                    void* ptr, float opt) noexcept
{
    AudioEffect* self = effectOf(effect);
    if (!self)
        return 0;
    const ScopedFloatingPointMode mode;
    // The dispatcher sees effClose before the delete, so close() runs while the derived object is
    // still whole. The record is a member of that object, so the host's pointer dies with it; the
    // answer is 1 whatever the dispatcher returned.
    if (opcode == effClose) {
        self->dispatcher(opcode, index, value, ptr, opt);
        delete self;
        return 1;
    }
    return self->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        self->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                       VstInt32 sampleFrames) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        self->processReplacing(inputs, outputs, sampleFrames);
}

// A parameter's value is stored as given, with no arithmetic that the
// floating-point mode could change: hosts that automate call this between
// short blocks, so it pins no mode.
void VSTCALLBACK setParameterEntry(AEffect* effect, VstInt32 index, float value) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        self->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect* effect, VstInt32 index) noexcept
{
    AudioEffect* self = effectOf(effect);
    if (!self)
        return 0.0f;
    const ScopedFloatingPointMode mode;
    return self->getParameter(index);
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // cEffect starts zeroed, so what is not set here, such as the pin counts, the flags and the
    // double-precision process pointer, stays 0 or null until a derived class sets it.
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setSampleRate(float rate)
{
    // NaN and infinity fail the first test, zero and negative rates the second.
    if (std::isfinite(rate) && rate > 0.0f)
        sampleRate = rate;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        if (static_cast<VstInt32>(value) < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effIdentify:
        // Packs to 0x4E764566, the first letter in the top byte.
        return fourCharCode('N', 'v', 'E', 'f');
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace morvanta
