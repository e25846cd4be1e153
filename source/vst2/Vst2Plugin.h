// The Morvanta effect as a VST 2.x plug-in: one program of six parameters,
// two channels, the host's calls turned into calls on the plug-in layer that
// every format holds.
#pragma once

#include "vst2/AudioEffectX.h"
#include "plugin/PluginCore.h"

namespace morvanta {

class Vst2Plugin : public AudioEffectX {
public:
    static constexpr VstInt32 kNumPrograms = 1;
    static constexpr VstInt32 kNumChannels = 2;

    explicit Vst2Plugin(audioMasterCallback audioMaster);

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    void setSampleRate(float rate) override;
    void suspend() override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;
    VstInt32 getGetTailSize() override;

private:
    void render(bool replacing, float** inputs, float** outputs, VstInt32 sampleFrames);

    PluginCore core;
};

} // namespace morvanta
