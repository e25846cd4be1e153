#include "MorvantaClapPlugin.h"

#include "PluginRecord.h"

#include <new>

namespace {

bool isParameter(std::uint32_t id) { return PluginCore::isParameter(id); }

// The list's parameter value events, read to its first event that is not
// there, so that a size the list only says decides nothing.
class EventChanges final : public ChangeSource {
public:
    explicit EventChanges(const clap::InputEvents* events) noexcept
        : events(events), size(events && events->size && events->get ? events->size(events) : 0)
    {
    }

    bool next(TimedChange& change) noexcept override
    {
        while (index < size) {
            const clap::EventHeader* header = events->get(events, index++);
            if (!header)
                break;
            if (header->space_id != clap::kCoreEventSpace || header->type != clap::kEventParamValue ||
                header->size < sizeof(clap::EventParamValue))
                continue;
            const auto* event = reinterpret_cast<const clap::EventParamValue*>(header);
            change = {event->header.time, event->param_id, event->value};
            return true;
        }
        index = size;
        return false;
    }

private:
    const clap::InputEvents* events;
    std::uint32_t size;
    std::uint32_t index = 0;
};

} // namespace

MorvantaClapPlugin::MorvantaClapPlugin(const clap::Host* host) noexcept
    : pluginRecord(makePluginRecord(this)), host(host)
{
}

bool MorvantaClapPlugin::init() noexcept
{
    // The host's params table, to ask for a rescan after a state load; a
    // host may give none, or a table without the function.
    if (host && host->get_extension) {
        const auto* params = static_cast<const clap::HostParams*>(host->get_extension(host, clap::kParamsId));
        if (params && params->rescan)
            hostParams = params;
    }
    return true;
}

bool MorvantaClapPlugin::activate(double sampleRate) noexcept
{
    if (core.isActive() || !core.setSampleRate(sampleRate))
        return false;
    // Switching the VST 2.x effect off and on clears this much.
    core.reset();
    core.activate();
    return true;
}

void MorvantaClapPlugin::deactivate() noexcept
{
    if (core.isActive())
        core.deactivate();
}

void MorvantaClapPlugin::reset() noexcept { core.reset(); }

std::int32_t MorvantaClapPlugin::process(const clap::Process& process) noexcept
{
    if (!core.isActive())
        return clap::kProcessError;
    const std::uint32_t frames = process.frames_count;
    AudioChannels channels;
    // The plug-in has one output port; what a larger count says is not read.
    if (process.audio_outputs && process.audio_outputs_count > 0)
        process.audio_outputs[0].constant_mask = 0;
    if (frames > 0) {
        const clap::AudioBuffer* in =
            process.audio_inputs && process.audio_inputs_count > 0 ? &process.audio_inputs[0] : nullptr;
        const clap::AudioBuffer* out =
            process.audio_outputs && process.audio_outputs_count > 0 ? &process.audio_outputs[0] : nullptr;
        for (std::uint32_t c = 0; c < 2; ++c) {
            if (in && c < in->channel_count) {
                if (in->data32)
                    channels.in32[c] = in->data32[c];
                else if (in->data64)
                    channels.in64[c] = in->data64[c];
            }
            if (out && c < out->channel_count) {
                if (out->data32)
                    channels.out32[c] = out->data32[c];
                else if (out->data64)
                    channels.out64[c] = out->data64[c];
            }
        }
    }
    EventChanges changes(process.in_events);
    core.process(channels, frames, &changes);
    return clap::kProcessContinue;
}

void MorvantaClapPlugin::flush(const clap::InputEvents* events) noexcept
{
    EventChanges changes(events);
    core.process(AudioChannels{}, 0, &changes);
}

bool MorvantaClapPlugin::value(std::uint32_t id, double& value) const noexcept
{
    if (!isParameter(id))
        return false;
    value = core.normalized(id);
    return true;
}

bool MorvantaClapPlugin::valueToText(std::uint32_t id, double value, char* text,
                                     std::uint32_t capacity) const noexcept
{
    return PluginCore::textWithUnit(id, value, text, capacity);
}

bool MorvantaClapPlugin::textToValue(std::uint32_t id, const char* text, double& value) const noexcept
{
    const std::optional<double> found = PluginCore::valueFromText(id, text);
    if (found)
        value = *found;
    return found.has_value();
}

bool MorvantaClapPlugin::save(const clap::OutputStream& stream) const noexcept
{
    if (!stream.write)
        return false;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = core.stateBytes();
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The host may take fewer bytes a call than it is given.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint64_t left = bytes.size() - done;
        const std::int64_t written = stream.write(&stream, bytes.data() + done, left);
        if (written <= 0 || static_cast<std::uint64_t>(written) > left)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool MorvantaClapPlugin::load(const clap::InputStream& stream) noexcept
{
    if (!stream.read)
        return false;
    // One byte more than a state has, to tell a longer stream from ours.
    std::uint8_t bytes[kProgramStateSize + 1];
    std::size_t size = 0;
    while (size < sizeof bytes) {
        const std::uint64_t left = sizeof bytes - size;
        const std::int64_t read = stream.read(&stream, bytes + size, left);
        if (read < 0 || static_cast<std::uint64_t>(read) > left)
            return false;
        if (read == 0)
            break;
        size += static_cast<std::size_t>(read);
    }
    bool changed = false;
    if (core.loadState(bytes, size, &changed))
        return false;
    if (changed && hostParams)
        hostParams->rescan(host, clap::kParamRescanValues);
    return true;
}
