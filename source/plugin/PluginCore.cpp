/*
 * Stands between the plug-in formats and the engine. Host values, port values and texts are
 * converted to raw values in a pinned floating-point mode and set through setRaw. A state loaded
 * while the effect is active waits in a mailbox, and until it is delivered the reading methods
 * answer from there. For audio, processInPieces gathers timed changes into batches, run cuts each
 * batch to lengths the buffers and the engine take, and runPiece converts 64-bit samples and calls
 * the engine.
 */
#include "PluginCore.h"

#include "dsp/FloatingPointMode.h"
#include "dsp/NormalizedValue.h"
#include "plugin/PortMapping.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <string_view>

namespace morvanta {

namespace {

// What a channel without an input hears.
constexpr float kSilence[PluginCore::kScratchFrames] = {};

} // namespace

void PluginCore::setRaw(int index, float raw) noexcept
{
    if (!StereoEngine::isParameter(index))
        return;
    // A state still waiting for the audio thread would bring the old value
    // back: the value goes into it too.
    float posted[kNumParameters];
    if (mailbox.peek(posted)) {
        posted[index] = raw;
        mailbox.post(posted);
    }
    // The engine gets the value even while a state is waiting, so the change does not depend on
    // when that state is delivered.
    engine.setParameter(index, raw);
}

float PluginCore::raw(int index) const noexcept { return engine.parameter(index); }

bool PluginCore::setNormalized(std::uint32_t id, double value) noexcept
{
    if (!isParameter(id))
        return false;
    const int index = static_cast<int>(id);
    float raw;
    {
        const ScopedFloatingPointMode mode;
        raw = rawFromNormalized(index, value);
    }
    setRaw(index, raw);
    return true;
}

double PluginCore::normalized(std::uint32_t id) const noexcept
{
    if (!isParameter(id))
        return 0.0;
    float raw[kNumParameters];
    // Read through values and not from the engine, so a host that has just loaded a state sees its
    // values even before the audio thread takes them.
    values(raw);
    const ScopedFloatingPointMode mode;
    return normalizedFromRaw(static_cast<int>(id), raw[id]);
}

double PluginCore::defaultValue(int index) noexcept
{
    const ScopedFloatingPointMode mode;
    return normalizedFromRaw(index, kParameters[index].defaultValue);
}

bool PluginCore::displayTextOf(std::uint32_t id, double value, char (&text)[kDisplayTextSize]) noexcept
{
    if (!isParameter(id))
        return false;
    const ScopedFloatingPointMode mode;
    const int index = static_cast<int>(id);
    displayText(index, rawFromNormalized(index, value), text);
    return true;
}

bool PluginCore::textWithUnit(std::uint32_t id, double value, char* text, std::uint32_t capacity) noexcept
{
    char shown[kDisplayTextSize];
    if (!text || capacity == 0 || !displayTextOf(id, value, shown))
        return false;
    std::string_view number = shown;
    // For a text of blanks alone, the first search finds nothing and is limited to the size, and
    // the second wraps from npos to 0. Both then leave an empty view.
    number.remove_prefix(std::min(number.find_first_not_of(' '), number.size()));
    number.remove_suffix(number.size() - (number.find_last_not_of(' ') + 1));
    const std::string_view label = kParameters[id].label;
    const std::string_view unit = label == "-" ? std::string_view() : label;
    // The number, a blank and the unit, cut to the buffer.
    std::size_t n = 0;
    // One place is kept for the terminating null. With a capacity of 8, "-12.0 dB" is cut to the 7
    // characters "-12.0 d"; with a capacity of 1 the text is empty and the answer still true.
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

std::optional<double> PluginCore::valueFromText(std::uint32_t id, const char* text) noexcept
{
    if (!isParameter(id) || !text)
        return std::nullopt;
    const ScopedFloatingPointMode mode;
    const int index = static_cast<int>(id);
    const std::optional<float> raw = rawFromText(index, text);
    if (!raw)
        return std::nullopt;
    return normalizedFromRaw(index, *raw);
}

void PluginCore::setPortValue(int index, float value) noexcept
{
    float raw;
    {
        const ScopedFloatingPointMode mode;
        raw = rawFromPortValue(index, value);
    }
    setRaw(index, raw);
}

void PluginCore::values(float (&raw)[kNumParameters]) const noexcept
{
    // A waiting state answers for all parameters at once, so its values are never mixed with the
    // engine's older ones.
    if (mailbox.peek(raw))
        return;
    for (int i = 0; i < kNumParameters; ++i)
        raw[i] = engine.parameter(i);
}

bool PluginCore::setSampleRate(double rate) noexcept
{
    // The engine counts the rate in float; the rounding happens in the
    // pinned mode, and a rate no float holds is refused there.
    if (!StereoEngine::takesSampleRate(rate))
        return false;
    const ScopedFloatingPointMode mode;
    return engine.setSampleRate(static_cast<float>(rate));
}

void PluginCore::deactivate() noexcept
{
    // No call processes now: a state still in the mailbox goes in here.
    mailbox.deliver(engine);
    // This comes after the delivery: once the flag is false, loadState writes straight to the
    // engine, and a state delivered later would overwrite newer values.
    active.store(false, std::memory_order_release);
}

Program PluginCore::program() const noexcept
{
    Program program;
    values(program.values);
    engine.program().copyName(program.name);
    return program;
}

std::vector<std::uint8_t> PluginCore::stateBytes() const { return programStateBytes(program()); }

const char* PluginCore::loadState(const std::uint8_t* data, std::size_t size, bool* changed) noexcept
{
    // A refused state changes nothing, *changed included; the answer is then the reason, and null
    // means success.
    const ProgramReading reading = readProgramState(data, size);
    if (!reading.program)
        return reading.refusal;
    const Program& loaded = *reading.program;
    float before[kNumParameters];
    // Read before the new state is posted, since values would otherwise answer with the new state
    // itself.
    values(before);
    bool differs = false;
    // Comparing bits tells 0.0 from -0.0 and finds a NaN equal to itself.
    for (int i = 0; i < kNumParameters; ++i)
        differs = differs ||
                  std::bit_cast<std::uint32_t>(loaded.values[i]) != std::bit_cast<std::uint32_t>(before[i]);
    if (changed)
        *changed = differs;
    engine.program().setName(loaded.name);
    // While active, the values go in as one set through the mailbox, because the audio thread may
    // be using the engine. Otherwise no call processes, and they can be set directly.
    if (isActive()) {
        mailbox.post(loaded.values);
    } else {
        for (int i = 0; i < kNumParameters; ++i)
            engine.setParameter(i, loaded.values[i]);
    }
    return nullptr;
}

void PluginCore::processInPieces(const AudioChannels& channels, std::uint32_t frames, ChangeSource* source,
                                 bool replacing) noexcept
{
    const ScopedFloatingPointMode mode;
    ParameterChange changes[kChangeCapacity];
    int count = 0;
    std::uint32_t base = 0; // the frame the batch's offsets count from
    std::uint32_t last = 0; // the frame of the last change
    TimedChange change;
    while (source && source->next(change)) {
        if (!isParameter(change.id))
            continue;
        // Frames may only go forward and not past the block: in a block of 64, changes at 10, 5
        // and 100 land at 10, 10 and 64. Since last never exceeds frames, the bounds of the clamp
        // stay in order.
        const std::uint32_t at = std::clamp(change.frame, last, frames);
        // A full batch, or an offset too long for one engine call, plays the audio up to this
        // change first. The change then opens the next batch at offset 0.
        if (count == kChangeCapacity || at - base > kLongestEngineCall) {
            run(channels, replacing, base, at, changes, count);
            base = at;
            count = 0;
        }
        const int index = static_cast<int>(change.id);
        const float raw = change.raw ? static_cast<float>(change.value) : rawFromNormalized(index, change.value);
        changes[count++] = {static_cast<int>(at - base), index, raw};
        last = at;
    }
    run(channels, replacing, base, frames, changes, count);
}

// Frames [from, to) with changes at offsets counted from from, in pieces the
// engine and the scratch buffers take.
void PluginCore::run(const AudioChannels& channels, bool replacing, std::uint32_t from, std::uint32_t to,
                     ParameterChange* changes, int count) noexcept
{
    const std::uint32_t longest = usesScratch(channels) ? kScratchFrames : kLongestEngineCall;
    std::uint32_t left = to - from;
    // The body runs once even for 0 frames, so that changes without any audio still reach the
    // engine.
    do {
        const std::uint32_t frames = std::min(left, longest);
        int taken = count;
        // A cut piece takes only the changes before its end. With pieces of 100 frames, a change
        // at 40 goes along and one at 100 waits to become offset 0 of the next piece. The last
        // piece takes all that remain, even one at its very end. The offsets must be in ascending
        // order.
        if (frames < left) {
            taken = 0;
            while (taken < count && static_cast<std::uint32_t>(changes[taken].offset) < frames)
                ++taken;
        }
        runPiece(channels, replacing, from, frames, changes, taken);
        changes += taken;
        count -= taken;
        for (int i = 0; i < count; ++i)
            changes[i].offset -= static_cast<int>(frames);
        from += frames;
        left -= frames;
    } while (left > 0);
}

void PluginCore::runPiece(const AudioChannels& channels, bool replacing, std::uint32_t start, std::uint32_t frames,
                          const ParameterChange* changes, int count) noexcept
{
    if (frames == 0 && count == 0)
        return;
    const float* in[2] = {};
    float* out[2] = {};
    for (int c = 0; c < 2 && frames > 0; ++c) {
        float* buffer = scratch[c];
        // A 32-bit output is used directly and comes before a 64-bit one, which goes through the
        // scratch buffer. With neither, the channel is skipped, input and all.
        out[c] = channels.out32[c] ? channels.out32[c] + start : channels.out64[c] ? buffer : nullptr;
        if (!out[c])
            continue;
        if (channels.in32[c]) {
            in[c] = channels.in32[c] + start;
        } else if (channels.in64[c]) {
            // The scratch buffer holds kScratchFrames samples, so run must have cut the piece to
            // that length. The input is copied before any output is written, which lets both share
            // one host buffer.
            for (std::uint32_t i = 0; i < frames; ++i)
                buffer[i] = static_cast<float>(channels.in64[c][start + i]);
            in[c] = buffer;
        } else {
            // No input for the channel: the effect hears silence.
            in[c] = kSilence;
        }
    }
    // A piece after the block's first goes on with the engine's call: it
    // either follows a cut made only for the buffers or for int, or starts
    // with a change at its first frame, which ends the call there anyway.
    engine.process(replacing, in, out, static_cast<int>(frames), {changes, static_cast<std::size_t>(count)},
                   start > 0);
    // Only channels that the engine wrote into scratch are copied back; the condition repeats the
    // choice of output made above.
    for (int c = 0; c < 2 && frames > 0; ++c) {
        if (!channels.out32[c] && channels.out64[c])
            for (std::uint32_t i = 0; i < frames; ++i)
                channels.out64[c][start + i] = static_cast<double>(scratch[c][i]);
    }
}

} // namespace morvanta
