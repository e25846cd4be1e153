/*
 * Turns the calls a VST3 host makes into calls on the shared plug-in core, which holds the values
 * and does the audio work. The bus methods describe one fixed stereo bus each way, and nothing a
 * host asks for changes that. A block goes through process, which picks the host's channel
 * pointers, wraps its parameter queues as a change source and passes both to the core in one call.
 * State moves between the host's stream and the core as bytes. A parameter's index is also its id,
 * so the controller methods can hand ids straight to the core.
 */
#include "Vst3Plugin.h"

#include "abi/BusBuffers.h"
#include "abi/ParameterQueues.h"
#include "abi/StreamIo.h"
#include "abi/Utf16Text.h"
#include "dsp/NormalizedValue.h"
#include "plugin/FramedState.h"

#include <cstring>
#include <new>
#include <optional>

namespace morvanta::vst3 {
namespace {

constexpr int32 kChannels = 2;

bool isMainAudioBus(MediaType type, BusDirection direction, int32 index)
{
    return type == kAudio && (direction == kInput || direction == kOutput) && index == 0;
}

bool isSampleSize(int32 size) { return size == kSample32 || size == kSample64; }

// The block's queues as the layer's timed changes, with a batch more points
// than the block has frames.
class QueuedChanges final : public ChangeSource {
public:
    QueuedChanges(IParameterChanges* changes, int32 frames) noexcept
        : queues(changes, frames, PluginCore::kChangeCapacity)
    {
    }

    // Fetches one point per call, so nothing is gathered up front. When the queues run out, change
    // is left as it was.
    bool next(TimedChange& change) noexcept override
    {
        QueuePoint point;
        if (!queues.next(point))
            return false;
        change = {static_cast<std::uint32_t>(point.offset), point.id, point.value};
        return true;
    }

private:
    ParameterQueues<kNumParameters> queues;
};

} // namespace

FUnknown* Vst3Plugin::create() noexcept
{
    // The class has several interfaces that each derive from FUnknown, so the cast names the one
    // to go through. A failed allocation gives null, and the cast keeps it null.
    return static_cast<IComponent*>(new (std::nothrow) Vst3Plugin);
}

// ---- IComponent

int32 Vst3Plugin::getBusCount(MediaType type, BusDirection direction)
{
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult Vst3Plugin::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo* bus)
{
    if (!bus || !isMainAudioBus(type, direction, index))
        return kInvalidArgument;
    bus->mediaType = kAudio;
    bus->direction = direction;
    bus->channelCount = kChannels;
    copyToUtf16(direction == kInput ? "Input" : "Output", bus->name, 128);
    bus->busType = kMain;
    bus->flags = kDefaultActive;
    return kResultOk;
}

tresult Vst3Plugin::activateBus(MediaType type, BusDirection direction, int32 index, TBool /*state*/)
{
    // The requested state is not stored. Audio handling follows the buffers given to each process
    // call instead.
    return isMainAudioBus(type, direction, index) ? kResultOk : kInvalidArgument;
}

// Switching off clears what switching the VST 2.x effect off clears.
tresult Vst3Plugin::setActive(TBool state)
{
    if (state) {
        core.activate();
    } else {
        core.deactivate();
        core.reset();
    }
    return kResultOk;
}

tresult Vst3Plugin::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    // Building the byte vector can run out of memory, and the exception must not cross the plug-in
    // interface into the host.
    try {
        std::vector<std::uint8_t> bytes = core.stateBytes();
        return writeAll(state, bytes.data(), bytes.size()) ? kResultOk : kResultFalse;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

tresult Vst3Plugin::loadState(IBStream* state) noexcept
{
    if (!state)
        return kInvalidArgument;
    // A fixed buffer on the stack, so this function itself needs no heap memory for the state.
    std::uint8_t bytes[kProgramStateSize];
    const auto read = [state](std::uint8_t* buffer, std::size_t size) { return readUpTo(state, buffer, size); };
    if (!readFramedState(read, bytes))
        return kResultFalse;
    return core.loadState(bytes, sizeof bytes) ? kResultFalse : kResultOk;
}

// ---- IAudioProcessor

// One stereo bus each way, and nothing else.
tresult Vst3Plugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts)
{
    // The counts and pointers are tested before the first elements are read. One mono input with
    // one stereo output, for example, gives kResultFalse.
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == kStereo &&
                        outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult Vst3Plugin::getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement* arrangement)
{
    if (!arrangement || !isMainAudioBus(kAudio, direction, index))
        return kInvalidArgument;
    *arrangement = kStereo;
    return kResultOk;
}

tresult Vst3Plugin::canProcessSampleSize(int32 symbolicSampleSize)
{
    return isSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

tresult Vst3Plugin::setupProcessing(ProcessSetup* setup)
{
    if (!setup)
        return kInvalidArgument;
    // Tested before the rate is passed on, so a refused sample size leaves the core's rate alone.
    if (!isSampleSize(setup->symbolicSampleSize))
        return kResultFalse;
    return core.setSampleRate(setup->sampleRate) ? kResultOk : kResultFalse;
}

tresult Vst3Plugin::process(ProcessData* data)
{
    if (!data)
        return kInvalidArgument;
    // Nothing is checked for silence, so no channel is said to be silent.
    // The effect has one output bus; what a larger count says is not read.
    if (data->outputs && data->numOutputs > 0)
        data->outputs[0].silenceFlags = 0;
    // With a sample size that is neither or no samples, only the parameter
    // changes apply.
    const bool known = isSampleSize(data->symbolicSampleSize);
    // Never negative, which the unsigned cast below relies on: 512 samples of a known size give
    // 512, while -1 samples, or 512 of an unknown size, give 0.
    const int32 count = known && data->numSamples > 0 ? data->numSamples : 0;
    AudioChannels channels;
    for (int32 c = 0; c < kChannels && count > 0; ++c) {
        if (data->symbolicSampleSize == kSample64) {
            // A missing bus or channel comes back as null. With a mono input, c = 1 fails the test
            // 1 > 1, so the right input is null.
            channels.in64[c] = busChannel<Sample64>(data->inputs, data->numInputs, c);
            channels.out64[c] = busChannel<Sample64>(data->outputs, data->numOutputs, c);
        } else {
            channels.in32[c] = busChannel<Sample32>(data->inputs, data->numInputs, c);
            channels.out32[c] = busChannel<Sample32>(data->outputs, data->numOutputs, c);
        }
    }
    QueuedChanges changes(data->inputParameterChanges, count);
    core.process(channels, static_cast<std::uint32_t>(count), &changes);
    // An unknown sample size is reported only here, after the core has been given the parameter
    // changes.
    return known ? kResultOk : kInvalidArgument;
}

// ---- IEditController

tresult Vst3Plugin::getParameterInfo(int32 index, ParameterInfo* info)
{
    if (!info || index < 0 || index >= kNumParameters)
        return kInvalidArgument;
    const auto& parameter = kParameters[static_cast<std::size_t>(index)];
    // Fields not set below, and text past the end of each name, then read as zero.
    std::memset(info, 0, sizeof *info);
    info->id = static_cast<ParamID>(index);
    copyToUtf16(parameter.name, info->title, 128);
    copyToUtf16(parameter.name, info->shortTitle, 128);
    copyToUtf16(parameter.label, info->units, 128);
    // In VST3 a step count of 1 means two states, and 0 means a continuous range.
    info->stepCount = isToggle(index) ? 1 : 0;
    info->defaultNormalizedValue = PluginCore::defaultValue(index);
    info->unitId = kRootUnitId;
    info->flags = kCanAutomate;
    return kResultOk;
}

tresult Vst3Plugin::getParamStringByValue(ParamID id, ParamValue normalized, TChar* string)
{
    char text[kDisplayTextSize];
    if (!string || !PluginCore::displayTextOf(id, normalized, text))
        return kInvalidArgument;
    copyToUtf16(text, string, 128);
    return kResultOk;
}

tresult Vst3Plugin::getParamValueByString(ParamID id, TChar* string, ParamValue* normalized)
{
    // An unknown id is an invalid argument, while text that yields no value gives kResultFalse and
    // leaves the output unwritten.
    if (!string || !normalized || !PluginCore::isParameter(id))
        return kInvalidArgument;
    char text[128];
    const std::optional<double> value =
        copyFromUtf16(string, text, sizeof text) ? PluginCore::valueFromText(id, text) : std::nullopt;
    if (!value)
        return kResultFalse;
    *normalized = *value;
    return kResultOk;
}

tresult Vst3Plugin::setParamNormalized(ParamID id, ParamValue value)
{
    return core.setNormalized(id, value) ? kResultOk : kInvalidArgument;
}

// The handler is kept (there is no editor, so nothing calls it).
tresult Vst3Plugin::setComponentHandler(IComponentHandler* newHandler)
{
    // Also covers null after null, so terminate called twice and then the destructor release the
    // handler only once.
    if (newHandler == handler)
        return kResultOk;
    // The new reference is taken before the old one is released, in case the old handler was what
    // kept the new one alive.
    if (newHandler)
        newHandler->addRef();
    if (handler)
        handler->release();
    handler = newHandler;
    return kResultOk;
}

} // namespace morvanta::vst3
