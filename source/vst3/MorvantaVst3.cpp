#include "MorvantaVst3.h"

#include "QueuedChanges.h"
#include "StateStream.h"
#include "Utf16Text.h"
#include "dsp/NormalizedValue.h"

#include <cstring>
#include <new>
#include <optional>

using namespace vst3;

namespace {

constexpr int32 kChannels = 2;

bool isParameterId(ParamID id) { return id < static_cast<ParamID>(kNumParameters); }

bool isMainAudioBus(MediaType type, BusDirection direction, int32 index)
{
    return type == kAudio && (direction == kInput || direction == kOutput) && index == 0;
}

// Channel c of the first of count buses of 32-bit buffers, or null.
float* channel(const AudioBusBuffers* buses, int32 count, int32 c)
{
    if (!buses || count < 1 || buses[0].numChannels <= c || !buses[0].channelBuffers32)
        return nullptr;
    return buses[0].channelBuffers32[c];
}

double* channel64(const AudioBusBuffers* buses, int32 count, int32 c)
{
    if (!buses || count < 1 || buses[0].numChannels <= c || !buses[0].channelBuffers64)
        return nullptr;
    return buses[0].channelBuffers64[c];
}

bool isSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64;
}

} // namespace

MorvantaVst3* MorvantaVst3::create() noexcept { return new (std::nothrow) MorvantaVst3; }

// ---- FUnknown

tresult MorvantaVst3::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    void* found = nullptr;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIComponentIid))
        found = static_cast<IComponent*>(this);
    else if (sameUid(iid, kIAudioProcessorIid))
        found = static_cast<IAudioProcessor*>(this);
    else if (sameUid(iid, kIEditControllerIid))
        found = static_cast<IEditController*>(this);
    else if (sameUid(iid, kIProcessContextRequirementsIid))
        found = static_cast<IProcessContextRequirements*>(this);
    *obj = found;
    if (!found)
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 MorvantaVst3::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 MorvantaVst3::release()
{
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        if (handler)
            handler->release();
        delete this;
    }
    return left;
}

// ---- IPluginBase: the object holds nothing that initialize would set up,
// so a second call (Ardour's, for the controller) changes nothing either.

tresult MorvantaVst3::initialize(FUnknown* /*context*/) { return kResultOk; }

tresult MorvantaVst3::terminate()
{
    setComponentHandler(nullptr);
    return kResultOk;
}

// ---- IComponent

// The controller is this object; there is no class of its own to make.
tresult MorvantaVst3::getControllerClassId(TUID /*classId*/) { return kNotImplemented; }

tresult MorvantaVst3::setIoMode(IoMode /*mode*/) { return kResultOk; }

int32 MorvantaVst3::getBusCount(MediaType type, BusDirection direction)
{
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult MorvantaVst3::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo* bus)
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

tresult MorvantaVst3::getRoutingInfo(RoutingInfo* /*inInfo*/, RoutingInfo* /*outInfo*/) { return kNotImplemented; }

tresult MorvantaVst3::activateBus(MediaType type, BusDirection direction, int32 index, TBool /*state*/)
{
    return isMainAudioBus(type, direction, index) ? kResultOk : kInvalidArgument;
}

// Switching off clears what switching the VST 2.x effect off clears.
tresult MorvantaVst3::setActive(TBool state)
{
    if (state) {
        core.activate();
    } else {
        core.deactivate();
        core.reset();
    }
    return kResultOk;
}

tresult MorvantaVst3::setState(IBStream* state) { return loadState(state); }

tresult MorvantaVst3::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    try {
        std::vector<std::uint8_t> bytes = core.stateBytes();
        return StateStream::write(state, bytes) ? kResultOk : kResultFalse;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

tresult MorvantaVst3::loadState(IBStream* state) noexcept
{
    if (!state)
        return kInvalidArgument;
    std::uint8_t bytes[kProgramStateSize];
    if (!StateStream::read(state, bytes))
        return kResultFalse;
    return core.loadState(bytes, sizeof bytes) ? kResultFalse : kResultOk;
}

// ---- IAudioProcessor

// One stereo bus each way, and nothing else.
tresult MorvantaVst3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                         int32 numOuts)
{
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == kStereo &&
                        outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult MorvantaVst3::getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement* arrangement)
{
    if (!arrangement || !isMainAudioBus(kAudio, direction, index))
        return kInvalidArgument;
    *arrangement = kStereo;
    return kResultOk;
}

tresult MorvantaVst3::canProcessSampleSize(int32 symbolicSampleSize)
{
    return isSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

uint32 MorvantaVst3::getLatencySamples() { return 0; }

tresult MorvantaVst3::setupProcessing(ProcessSetup* setup)
{
    if (!setup)
        return kInvalidArgument;
    if (!isSampleSize(setup->symbolicSampleSize))
        return kResultFalse;
    return core.setSampleRate(setup->sampleRate) ? kResultOk : kResultFalse;
}

tresult MorvantaVst3::setProcessing(TBool /*state*/) { return kResultOk; }

tresult MorvantaVst3::process(ProcessData* data)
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
    const int count = known && data->numSamples > 0 ? data->numSamples : 0;
    AudioChannels channels;
    for (int32 c = 0; c < kChannels && count > 0; ++c) {
        if (data->symbolicSampleSize == kSample64) {
            channels.in64[c] = channel64(data->inputs, data->numInputs, c);
            channels.out64[c] = channel64(data->outputs, data->numOutputs, c);
        } else {
            channels.in32[c] = channel(data->inputs, data->numInputs, c);
            channels.out32[c] = channel(data->outputs, data->numOutputs, c);
        }
    }
    QueuedChanges changes(data->inputParameterChanges, count);
    core.process(channels, static_cast<std::uint32_t>(count), &changes);
    return known ? kResultOk : kInvalidArgument;
}

// As the VST 2.x effect reports: no tail.
uint32 MorvantaVst3::getTailSamples() { return kNoTail; }

// ---- IEditController

tresult MorvantaVst3::setComponentState(IBStream* state) { return loadState(state); }

int32 MorvantaVst3::getParameterCount() { return kNumParameters; }

tresult MorvantaVst3::getParameterInfo(int32 index, vst3::ParameterInfo* info)
{
    if (!info || index < 0 || index >= kNumParameters)
        return kInvalidArgument;
    const ::ParameterInfo& parameter = kParameters[static_cast<std::size_t>(index)];
    std::memset(info, 0, sizeof *info);
    info->id = static_cast<ParamID>(index);
    copyToUtf16(parameter.name, info->title, 128);
    copyToUtf16(parameter.name, info->shortTitle, 128);
    copyToUtf16(parameter.label, info->units, 128);
    info->stepCount = isToggle(index) ? 1 : 0;
    info->defaultNormalizedValue = PluginCore::defaultValue(index);
    info->unitId = kRootUnitId;
    info->flags = kCanAutomate;
    return kResultOk;
}

tresult MorvantaVst3::getParamStringByValue(ParamID id, ParamValue normalized, TChar* string)
{
    char text[kDisplayTextSize];
    if (!string || !PluginCore::displayTextOf(id, normalized, text))
        return kInvalidArgument;
    copyToUtf16(text, string, 128);
    return kResultOk;
}

tresult MorvantaVst3::getParamValueByString(ParamID id, TChar* string, ParamValue* normalized)
{
    if (!string || !normalized || !isParameterId(id))
        return kInvalidArgument;
    char text[128];
    if (!copyFromUtf16(string, text, sizeof text))
        return kResultFalse;
    const std::optional<double> value = PluginCore::valueFromText(id, text);
    if (!value)
        return kResultFalse;
    *normalized = *value;
    return kResultOk;
}

// The plain values are the normalized ones, so the host shows and sets the
// raw values (0 to 1, and 0 or 1 for the switch). Pure: Ardour calls these
// from its process thread.
ParamValue MorvantaVst3::normalizedParamToPlain(ParamID /*id*/, ParamValue normalized) { return normalized; }

ParamValue MorvantaVst3::plainParamToNormalized(ParamID /*id*/, ParamValue plain) { return plain; }

ParamValue MorvantaVst3::getParamNormalized(ParamID id) { return core.normalized(id); }

tresult MorvantaVst3::setParamNormalized(ParamID id, ParamValue value)
{
    return core.setNormalized(id, value) ? kResultOk : kInvalidArgument;
}

// The handler is kept (there is no editor, so nothing calls it).
tresult MorvantaVst3::setComponentHandler(IComponentHandler* newHandler)
{
    if (newHandler == handler)
        return kResultOk;
    if (newHandler)
        newHandler->addRef();
    if (handler)
        handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* MorvantaVst3::createView(FIDString /*name*/) { return nullptr; }

// ---- IProcessContextRequirements: the effect reads no time information.

uint32 MorvantaVst3::getProcessContextRequirements() { return 0; }
