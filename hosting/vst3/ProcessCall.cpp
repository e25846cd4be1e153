/*
 * Fills a single ProcessData whose pointers lead to the object's own buses, lists and context.
 * Each prepare overwrites what the one before it returned, so a call runs as prepare, process,
 * advance. The context alone carries over from call to call, which is how the song position moves
 * on.
 */
#include "ProcessCall.h"

namespace morvanta {

ProcessCall::ProcessCall()
{
    context.sampleRate = 44100.0;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.state = 1u << 10 | 1u << 13; // tempo and time signature valid
}

vst3::ProcessData& ProcessCall::prepare(const float* const inputs[2], float* const outputs[2],
                                        vst3::int32 numSamples, vst3::IParameterChanges* changes, vst3::int32 mode)
{
    for (int c = 0; c < 2; ++c) {
        // The bus structure has one non-const pointer type for both directions, so the inputs lose
        // their const here.
        inputChannels[c] = const_cast<float*>(inputs[c]);
        outputChannels[c] = outputs[c];
    }
    inputBus.numChannels = 2;
    inputBus.silenceFlags = 0;
    inputBus.channelBuffers32 = inputChannels;
    outputBus.numChannels = 2;
    outputBus.silenceFlags = ~vst3::uint64{0}; // the plug-in must clear what it has not found silent
    outputBus.channelBuffers32 = outputChannels;
    // Destroys the queues of the previous call, so output changes must be read before the next
    // prepare.
    outputChanges.clear();
    data.processMode = mode;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents;
    data.processContext = &context;
    return data;
}

vst3::ProcessData& ProcessCall::prepare(const double* const inputs[2], double* const outputs[2],
                                        vst3::int32 numSamples, vst3::IParameterChanges* changes, vst3::int32 mode)
{
    const float* const none[2] = {};
    float* const noOutputs[2] = {};
    // Fills all the common fields, but also sets kSample32 and the 32-bit buffers, so the 64-bit
    // values have to come after it.
    prepare(none, noOutputs, numSamples, changes, mode);
    for (int c = 0; c < 2; ++c) {
        inputChannels64[c] = const_cast<double*>(inputs[c]);
        outputChannels64[c] = outputs[c];
    }
    inputBus.channelBuffers64 = inputChannels64;
    outputBus.channelBuffers64 = outputChannels64;
    data.symbolicSampleSize = vst3::kSample64;
    return data;
}

vst3::ProcessData& ProcessCall::prepareWithoutBuses(vst3::int32 numSamples, vst3::IParameterChanges* changes)
{
    const float* const none[2] = {};
    float* const noOutputs[2] = {};
    // The typed null arrays select the float overload; a bare nullptr would fit both.
    prepare(none, noOutputs, numSamples, changes);
    data.numInputs = 0;
    data.numOutputs = 0;
    data.inputs = nullptr;
    data.outputs = nullptr;
    return data;
}

void ProcessCall::advance()
{
    // Uses the frame count of the latest prepare: two blocks of 512 bring the time to 1024, and a
    // call of 0 frames leaves it.
    context.projectTimeSamples += data.numSamples;
    context.continousTimeSamples += data.numSamples;
}

} // namespace morvanta
