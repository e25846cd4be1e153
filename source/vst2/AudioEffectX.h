// The VST 2.x extension of the base class: identity, pins, capabilities and
// the later opcodes, each with the answer of an effect that offers nothing.
#pragma once

#include "AudioEffect.h"

namespace morvanta {

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return 2200; }
    virtual VstInt32 getPlugCategory() { return 0; }
    virtual VstInt32 getNumProgramCategories() { return 1; }

    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
};

} // namespace morvanta
