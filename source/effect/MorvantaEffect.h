// The Morvanta effect as a VST 2.x plug-in: one program of six parameters,
// two channels, each processed by its own ChannelProcessor.
#pragma once

#include "dsp/ChannelProcessor.h"
#include "dsp/ProgramRecord.h"
#include "host/AudioEffectX.h"

#include <atomic>
#include <memory>

// Host calls enter through the AudioEffectX overrides; values and name live in ProgramRecord,
// whose atomic fields let control calls overlap audio. Signal state is held apart, in one
// heap-allocated processor per channel. Either may be missing after construction, so isComplete()
// must hold before audio runs.
class MorvantaEffect : public AudioEffectX {
public:
    static constexpr VstInt32 kNumPrograms = 1;
    static constexpr VstInt32 kNumChannels = 2;

    explicit MorvantaEffect(audioMasterCallback audioMaster);
    ~MorvantaEffect() override;

    // False when a processor could not be created.
    bool isComplete() const { return processors[0] && processors[1]; }

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    // By the VST 2 contract this adds to what outputs already holds, while processReplacing
    // overwrites it.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    void suspend() override;
    void resume() override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;
    VstInt32 getGetTailSize() override;

private:
    // No range check: programIndex must stay below kNumPrograms, so 0 is its one valid value.
    // Relaxed order suffices because the records never move and their fields are atomic
    // themselves.
    ProgramRecord& current() { return programs[programIndex.load(std::memory_order_relaxed)]; }
    void render(bool replacing, float** inputs, float** outputs, VstInt32 sampleFrames);

    ProgramRecord programs[kNumPrograms];
    std::atomic<VstInt32> programIndex{0};
    // isComplete() names both entries by hand, so changing kNumChannels means changing that test
    // too.
    std::unique_ptr<ChannelProcessor> processors[kNumChannels];
};
