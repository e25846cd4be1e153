#include "ClapPlugin.h"

#include "Descriptor.h"
#include "abi/Plumbing.h"
#include "abi/PluginBinding.h"
#include "plugin/ListedParameter.h"

#include <cstring>
#include <new>

namespace morvanta::clap {

namespace {

// A list's parameter value events as the layer's timed changes.
class EventChanges final : public ChangeSource {
public:
    explicit EventChanges(const abi::InputEvents* events) noexcept : events(events) {}

    bool next(TimedChange& change) noexcept override
    {
        const abi::EventParamValue* event = events.next();
        if (event)
            change = {event->header.time, event->param_id, event->value};
        return event != nullptr;
    }

private:
    abi::ParamValueEvents events;
};

} // namespace

ClapPlugin::ClapPlugin(const abi::Host* host) noexcept
    : pluginRecord(abi::PluginBinding<ClapPlugin>::record(&descriptor(), this)), host(host)
{
}

bool ClapPlugin::init() noexcept
{
    // The host's params table, to ask for a rescan after a state load; a
    // host may give none, or a table without the function.
    if (host && host->get_extension) {
        const auto* params = static_cast<const abi::HostParams*>(host->get_extension(host, abi::kParamsId));
        if (params && params->rescan)
            hostParams = params;
    }
    return true;
}

bool ClapPlugin::activate(double sampleRate, std::uint32_t, std::uint32_t) noexcept
{
    if (core.isActive() || !core.setSampleRate(sampleRate))
        return false;
    // Switching the VST 2.x effect off and on clears this much.
    core.reset();
    core.activate();
    return true;
}

void ClapPlugin::deactivate() noexcept
{
    if (core.isActive())
        core.deactivate();
}

std::int32_t ClapPlugin::process(const abi::Process& process) noexcept
{
    if (!core.isActive())
        return abi::kProcessError;
    const std::uint32_t frames = process.frames_count;
    AudioChannels channels;
    // The plug-in has one output port; what a larger count says is not read.
    if (process.audio_outputs && process.audio_outputs_count > 0)
        process.audio_outputs[0].constant_mask = 0;
    for (std::uint32_t c = 0; frames > 0 && c < 2; ++c) {
        abi::channelOf(process.audio_inputs, process.audio_inputs_count, c, channels.in32[c], channels.in64[c]);
        abi::channelOf(process.audio_outputs, process.audio_outputs_count, c, channels.out32[c],
                       channels.out64[c]);
    }
    EventChanges changes(process.in_events);
    core.process(channels, frames, &changes);
    return abi::kProcessContinue;
}

bool ClapPlugin::audioPortInfo(std::uint32_t index, bool isInput, abi::AudioPortInfo& info) const noexcept
{
    if (index != 0)
        return false;
    std::memset(&info, 0, sizeof info);
    abi::copyText(info.name, isInput ? "Input" : "Output");
    // 64-bit buffers are converted to and from floats exactly; floats stay
    // what the effect prefers.
    info.flags = abi::kAudioPortIsMain | abi::kAudioPortSupports64Bits;
    info.channel_count = 2;
    info.port_type = abi::kPortStereo;
    info.in_place_pair = 0; // the other side's port, also id 0
    return true;
}

bool ClapPlugin::paramInfo(std::uint32_t index, abi::ParamInfo& info) const noexcept
{
    const std::optional<ListedParameter> parameter = listedParameter(index);
    if (!parameter)
        return false;
    std::memset(&info, 0, sizeof info);
    info.id = index;
    info.flags = abi::kParamIsAutomatable | (parameter->stepped ? abi::kParamIsStepped : 0u);
    abi::copyText(info.name, parameter->name);
    info.max_value = 1.0;
    info.default_value = parameter->defaultValue;
    return true;
}

bool ClapPlugin::paramValue(std::uint32_t id, double& value) const noexcept
{
    if (!PluginCore::isParameter(id))
        return false;
    value = core.normalized(id);
    return true;
}

bool ClapPlugin::valueToText(std::uint32_t id, double value, char* text, std::uint32_t capacity) const noexcept
{
    return PluginCore::textWithUnit(id, value, text, capacity);
}

bool ClapPlugin::textToValue(std::uint32_t id, const char* text, double& value) const noexcept
{
    const std::optional<double> found = PluginCore::valueFromText(id, text);
    if (found)
        value = *found;
    return found.has_value();
}

void ClapPlugin::flush(const abi::InputEvents* in, const abi::OutputEvents*) noexcept
{
    EventChanges changes(in);
    core.process(AudioChannels{}, 0, &changes);
}

bool ClapPlugin::save(const abi::OutputStream& stream) const noexcept
{
    try {
        const std::vector<std::uint8_t> bytes = core.stateBytes();
        return abi::writeAll(stream, bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ClapPlugin::load(const abi::InputStream& stream) noexcept
{
    // One byte more than a state has, to tell a longer stream from ours.
    std::uint8_t bytes[kProgramStateSize + 1];
    std::size_t size = 0;
    bool changed = false;
    if (!abi::readUpTo(stream, bytes, sizeof bytes, size) || core.loadState(bytes, size, &changed))
        return false;
    if (changed && hostParams)
        hostParams->rescan(host, abi::kParamRescanValues);
    return true;
}

} // namespace morvanta::clap
