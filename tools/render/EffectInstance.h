// One effect created through a library's entry point and spoken to only
// through its AEffect record, in the order hosts use: effOpen, sample rate,
// block size, effMainsChanged 1, parameters and processing, effMainsChanged 0,
// effClose.
#pragma once

#include "EffectLibrary.h"

#include <string>

class EffectInstance {
public:
    // Calls the entry point and effOpen. Throws RenderError when the entry
    // point returns null or a record without the VST magic.
    explicit EffectInstance(const EffectLibrary& library);
    // Switches the effect off when it is on, then effClose.
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    const AEffect& record() const { return *effect; }
    int numParameters() const { return effect->numParams; }

    // Texts the plug-in reports; one that it does not write is empty.
    std::string productString() const;
    std::string vendorString() const;
    std::string effectName() const;
    std::string parameterName(int index) const;
    std::string parameterLabel(int index) const;
    std::string parameterDisplay(int index) const;
    VstIntPtr vendorVersion() const;

    float parameter(int index) const { return effect->getParameter(effect, index); }
    void setParameter(int index, float value) const { effect->setParameter(effect, index, value); }

    // Sample rate and block size, then effMainsChanged 1.
    void start(float sampleRate, int blockSize);
    // One block of at most the block size: processReplacing, or for a
    // plug-in that only accumulates, process into cleared outputs. inputs
    // and outputs hold record().numInputs and numOutputs channels.
    void process(float* const* inputs, float* const* outputs, int frames) const;
    // effMainsChanged 0; does nothing when not started.
    void stop();

private:
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    std::string text(VstInt32 opcode, VstInt32 index = 0) const;

    AEffect* effect = nullptr;
    bool running = false;
};
