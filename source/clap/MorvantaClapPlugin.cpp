#include "MorvantaClapPlugin.h"

#include "PluginRecord.h"
#include "dsp/DisplayText.h"
#include "dsp/FloatingPointMode.h"
#include "dsp/NormalizedValue.h"
#include "presets/ProgramState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

namespace {

// The engine takes frame counts and offsets as int, while the host counts in 32 unsigned bits, so
// anything longer has to be split.
constexpr std::uint32_t kLongestEngineCall = static_cast<std::uint32_t>(std::numeric_limits<int>::max());

// Parameter ids are the engine's indices. The id is unsigned, so this one comparison covers the
// whole range; it must pass before an id is used as an index.
bool isParameter(std::uint32_t id) { return id < static_cast<std::uint32_t>(kNumParameters); }

const clap::EventParamValue* parameterValue(const clap::EventHeader* event)
{
    if (event->space_id != clap::kCoreEventSpace || event->type != clap::kEventParamValue ||
        event->size < sizeof(clap::EventParamValue))
        return nullptr;
    return reinterpret_cast<const clap::EventParamValue*>(event);
}

// The unit a text shows after the number: the VST 2.x label, except for the
// parameters whose label is "-" (plain factors) and the switch.
std::string_view unitOf(int index)
{
    // The view points into the parameter table's own text, so it can be returned without a copy.
    const std::string_view label = kParameters[index].label;
    return label == "-" ? std::string_view() : label;
}

// A scratch engine that carries values and a name, for the state format.
std::unique_ptr<StereoEngine> scratchEngine() noexcept
{
    // The callers are noexcept, so an exception leaving here would end the process; they get null
    // and report failure instead.
    try {
        return std::make_unique<StereoEngine>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// The host is just stored here. Asking it for extensions waits for init, since the interface does
// not allow that earlier.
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
    // A missing params table is no failure: load then skips the rescan.
    return true;
}

bool MorvantaClapPlugin::activate(double sampleRate) noexcept
{
    if (active.load(std::memory_order_relaxed) || !StereoEngine::takesSampleRate(sampleRate))
        return false;
    const ScopedFloatingPointMode mode;
    if (!engine.setSampleRate(static_cast<float>(sampleRate)))
        return false;
    // Switching the VST 2.x effect off and on clears this much.
    engine.reset();
    active.store(true, std::memory_order_release);
    return true;
}

void MorvantaClapPlugin::deactivate() noexcept
{
    if (!active.load(std::memory_order_relaxed))
        return;
    // No call processes now: a state still in the mailbox goes in here.
    mailbox.deliver(engine);
    // Cleared after the delivery. From here on load writes to the engine directly, so an older
    // waiting state can't overwrite a newer one.
    active.store(false, std::memory_order_release);
}

void MorvantaClapPlugin::reset() noexcept { engine.reset(); }

std::int32_t MorvantaClapPlugin::process(const clap::Process& process) noexcept
{
    if (!active.load(std::memory_order_acquire))
        return clap::kProcessError;
    const ScopedFloatingPointMode mode;
    mailbox.deliver(engine);

    const std::uint32_t frames = process.frames_count;
    Channels channels;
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
    applyEvents(process.in_events, frames, channels);
    return clap::kProcessContinue;
}

void MorvantaClapPlugin::flush(const clap::InputEvents* events) noexcept
{
    const ScopedFloatingPointMode mode;
    mailbox.deliver(engine);
    // With no frames each event time is clamped to 0, so the changes reach the engine together, in
    // list order and without audio.
    applyEvents(events, 0, Channels{});
}

// The parameter value events in list order, each at its frame (clamped into
// the block and to no earlier than the one before), the block run in pieces
// between them.
void MorvantaClapPlugin::applyEvents(const clap::InputEvents* events, std::uint32_t frames,
                                     const Channels& channels) noexcept
{
    ParameterChange changes[kChangeCapacity];
    int count = 0;
    std::uint32_t base = 0; // the frame the list's offsets count from
    std::uint32_t last = 0; // the frame of the last change
    // The list is read to its first event that is not there, so that a size
    // the list only says decides nothing.
    const std::uint32_t size = events && events->size && events->get ? events->size(events) : 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        const clap::EventHeader* header = events->get(events, i);
        if (!header)
            break;
        const clap::EventParamValue* event = parameterValue(header);
        if (!event || !isParameter(event->param_id))
            continue;
        const std::uint32_t at = std::clamp(event->header.time, last, frames);
        if (count == kChangeCapacity || at - base > kLongestEngineCall) {
            run(channels, base, at, changes, count);
            base = at;
            count = 0;
        }
        const int index = static_cast<int>(event->param_id);
        changes[count++] = {static_cast<int>(at - base), index, rawFromNormalized(index, event->value)};
        last = at;
    }
    run(channels, base, frames, changes, count);
}

// Frames [from, to) with changes at offsets counted from from, in pieces the
// engine and the conversion buffers take.
void MorvantaClapPlugin::run(const Channels& channels, std::uint32_t from, std::uint32_t to,
                             ParameterChange* changes, int count) noexcept
{
    // The scratch buffers limit a piece just when samples have to be converted.
    const std::uint32_t longest = channels.converts() ? kScratchFrames : kLongestEngineCall;
    std::uint32_t left = to - from;
    // The body runs at least once, so changes still reach the engine when there are no frames.
    do {
        const std::uint32_t frames = std::min(left, longest);
        int taken = count;
        if (frames < left) {
            taken = 0;
            // A change exactly at the end of a piece belongs to the next one, at offset 0. The
            // last piece skips this search and takes all that remain, including one at the very
            // end of the range.
            while (taken < count && static_cast<std::uint32_t>(changes[taken].offset) < frames)
                ++taken;
        }
        runPiece(channels, from, frames, changes, taken);
        changes += taken;
        count -= taken;
        // Offsets count from the start of a piece. If a piece has 256 frames, a change at 300 is
        // left over and becomes 44. This alters the caller's array, which applyEvents does not
        // read again after the call.
        for (int i = 0; i < count; ++i)
            changes[i].offset -= static_cast<int>(frames);
        from += frames;
        left -= frames;
    } while (left > 0);
}

void MorvantaClapPlugin::runPiece(const Channels& channels, std::uint32_t start, std::uint32_t frames,
                                  const ParameterChange* changes, int count) noexcept
{
    if (frames == 0 && count == 0)
        return;
    const float* in[2] = {};
    float* out[2] = {};
    for (int c = 0; c < 2 && frames > 0; ++c) {
        float* buffer = scratch[c];
        out[c] = channels.out32[c] ? channels.out32[c] + start : channels.out64[c] ? buffer : nullptr;
        if (channels.in32[c]) {
            in[c] = channels.in32[c] + start;
        } else if (channels.in64[c]) {
            for (std::uint32_t i = 0; i < frames; ++i)
                buffer[i] = static_cast<float>(channels.in64[c][start + i]);
            in[c] = buffer;
        } else if (out[c]) {
            // No input for the channel: the effect hears silence.
            std::fill(out[c], out[c] + frames, 0.0f);
            in[c] = out[c];
        }
    }
    // A piece after the block's first goes on with the engine's call: it
    // either follows a cut made only for the buffers or for int, or starts
    // with a change at its first frame, which ends the call there anyway.
    engine.process(true, in, out, static_cast<int>(frames), {changes, static_cast<std::size_t>(count)}, start > 0);
    for (int c = 0; c < 2 && frames > 0; ++c) {
        if (!channels.out32[c] && channels.out64[c])
            for (std::uint32_t i = 0; i < frames; ++i)
                channels.out64[c][start + i] = static_cast<double>(scratch[c][i]);
    }
}

void MorvantaClapPlugin::currentValues(float (&values)[kNumParameters]) const noexcept
{
    // A waiting state is what the engine is about to hold, so the host sees a loaded state at
    // once, before any block has run.
    if (mailbox.peek(values))
        return;
    for (int i = 0; i < kNumParameters; ++i)
        values[i] = engine.parameter(i);
}

bool MorvantaClapPlugin::value(std::uint32_t id, double& value) const noexcept
{
    if (!isParameter(id))
        return false;
    float values[kNumParameters];
    currentValues(values);
    const ScopedFloatingPointMode mode;
    value = normalizedFromRaw(static_cast<int>(id), values[id]);
    return true;
}

bool MorvantaClapPlugin::valueToText(std::uint32_t id, double value, char* text,
                                     std::uint32_t capacity) const noexcept
{
    if (!isParameter(id) || !text || capacity == 0)
        return false;
    const int index = static_cast<int>(id);
    char shown[kDisplayTextSize];
    {
        const ScopedFloatingPointMode mode;
        displayText(index, rawFromNormalized(index, value), shown);
    }
    std::string_view number = shown;
    number.remove_prefix(std::min(number.find_first_not_of(' '), number.size()));
    // If the text is all blanks, the search gives npos, adding one wraps to 0, and everything is
    // removed. "  12.5 " ends up as "12.5".
    number.remove_suffix(number.size() - (number.find_last_not_of(' ') + 1));
    const std::string_view unit = unitOf(index);
    // The number, a blank and the unit, cut to the host's buffer.
    std::size_t n = 0;
    // Keeps one byte free for the null. With a capacity of 4, "12.5 dB" becomes "12.", and the
    // call still succeeds.
    const auto append = [&](std::string_view part) {
        for (char c : part)
            if (n + 1 < capacity)
                text[n++] = c;
    };
    append(number);
    if (!unit.empty()) {
        append(" ");
        append(unit);
    }
    text[n] = '\0';
    return true;
}

bool MorvantaClapPlugin::textToValue(std::uint32_t id, const char* text, double& value) const noexcept
{
    if (!isParameter(id) || !text)
        return false;
    const int index = static_cast<int>(id);
    const ScopedFloatingPointMode mode;
    const std::optional<float> raw = rawFromText(index, text);
    // Text that can't be read leaves the caller's value as it was.
    if (!raw)
        return false;
    value = normalizedFromRaw(index, *raw);
    return true;
}

bool MorvantaClapPlugin::save(const clap::OutputStream& stream) const noexcept
{
    if (!stream.write)
        return false;
    // The state is built in a copy, so that values still in the mailbox are saved and the running
    // engine is left alone.
    const std::unique_ptr<StereoEngine> copy = scratchEngine();
    if (!copy)
        return false;
    float values[kNumParameters];
    currentValues(values);
    for (int i = 0; i < kNumParameters; ++i)
        copy->setParameter(i, values[i]);
    char name[ProgramRecord::kNameSize];
    // The name comes from the engine even while values wait, because load sets it there directly.
    engine.program().copyName(name);
    copy->program().setName(name);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = saveProgramState(*copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The host may take fewer bytes a call than it is given.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint64_t left = bytes.size() - done;
        const std::int64_t written = stream.write(&stream, bytes.data() + done, left);
        // Zero counts as failure too, as the loop would otherwise not end. A count above what was
        // offered would push done past the end.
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
    // Parsed into a separate engine first, so a bad state leaves the current values and name
    // untouched.
    const std::unique_ptr<StereoEngine> loaded = scratchEngine();
    if (!loaded || !loadProgramState(*loaded, bytes, size))
        return false;

    float before[kNumParameters], after[kNumParameters];
    // Read before the new values are posted; afterwards this would return the new ones.
    currentValues(before);
    bool changed = false;
    for (int i = 0; i < kNumParameters; ++i) {
        after[i] = loaded->parameter(i);
        // Comparing bits tells 0 from -0 and treats a NaN as equal to itself.
        changed = changed || std::bit_cast<std::uint32_t>(after[i]) != std::bit_cast<std::uint32_t>(before[i]);
    }
    char name[ProgramRecord::kNameSize];
    loaded->program().copyName(name);
    engine.program().setName(name);
    // While active, an audio call may be using the engine, so the values go through the mailbox
    // instead of being written here.
    if (active.load(std::memory_order_acquire)) {
        mailbox.post(after);
    } else {
        for (int i = 0; i < kNumParameters; ++i)
            engine.setParameter(i, after[i]);
    }
    // Comes after the values are in place, because the host may read them back during the call.
    if (changed && hostParams)
        hostParams->rescan(host, clap::kParamRescanValues);
    return true;
}
