// The data of one process call as Ardour fills it: one stereo bus each way,
// the parameter changes, empty event lists, an empty list for the plug-in's
// output changes, and a process context whose time advances with every
// call. Nothing is allocated while the plug-in runs.
#pragma once

#include "HostContext.h"
#include "ParameterChanges.h"

namespace morvanta {

class ProcessCall {
public:
    ProcessCall();
    ProcessCall(const ProcessCall&) = delete;
    ProcessCall& operator=(const ProcessCall&) = delete;

    // The data for numSamples frames of these channel buffers (any may be
    // null), in this mode; changes may be null, as some hosts send it.
    vst3::ProcessData& prepare(const float* const inputs[2], float* const outputs[2], vst3::int32 numSamples,
                               vst3::IParameterChanges* changes = nullptr, vst3::int32 mode = vst3::kRealtime);
    // The same with 64-bit samples (symbolicSampleSize kSample64).
    vst3::ProcessData& prepare(const double* const inputs[2], double* const outputs[2], vst3::int32 numSamples,
                               vst3::IParameterChanges* changes = nullptr, vst3::int32 mode = vst3::kRealtime);
    // The same with no buses at all (numInputs and numOutputs 0, no arrays),
    // as hosts send a call that only carries parameter changes.
    vst3::ProcessData& prepareWithoutBuses(vst3::int32 numSamples, vst3::IParameterChanges* changes);

    // Advances the context's time by the call's frames; after process.
    void advance();

    vst3::ProcessData data{};
    vst3::AudioBusBuffers inputBus{};
    vst3::AudioBusBuffers outputBus{};
    float* inputChannels[2] = {};
    float* outputChannels[2] = {};
    double* inputChannels64[2] = {};
    double* outputChannels64[2] = {};
    vst3::ProcessContext context{};
    EventList inputEvents;
    EventList outputEvents;
    ParameterChanges outputChanges;
};

} // namespace morvanta
