// The plug-in around the stereo engine, as every format's joint holds it:
// the parameters' values as hosts give them, the sample rate, switching on
// and off, the state, and audio blocks with their timed changes. A joint
// translates its format's calls into these and nothing more.
//
// Threads. Parameter values may be set from any thread; a block reads each
// once per engine call. Between activate() and deactivate() the audio
// thread processes; a state loaded meanwhile goes through a ProgramMailbox
// and reaches the engine whole at the start of the next block. values() and
// the state's bytes show a posted state's values until then.
//
// Everything here that rounds or converts runs in the engine's pinned
// floating-point mode, whatever the host's mode is, and gives it back.
#pragma once

#include "ProgramMailbox.h"
#include "dsp/DisplayText.h"
#include "dsp/FloatingPointMode.h"
#include "dsp/StereoEngine.h"
#include "presets/ProgramState.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace morvanta {

// A stereo port's channels as the host hands them: per channel a 32-bit or
// a 64-bit buffer, or none.
struct AudioChannels {
    const float* in32[2] = {};
    const double* in64[2] = {};
    float* out32[2] = {};
    double* out64[2] = {};
};

// A parameter's new value from a frame on: a host's value from 0 to 1, or
// (raw) the raw value itself, taken as given.
struct TimedChange {
    std::uint32_t frame;
    std::uint32_t id;
    double value;
    bool raw = false;
};

// The changes of one block, in the host's order; a joint reads its queue or
// event list through one.
class ChangeSource {
public:
    // The next change; false when there are no more.
    virtual bool next(TimedChange& change) noexcept = 0;

protected:
    ~ChangeSource() = default;
};

class PluginCore {
public:
    // Changes one engine call takes; more in a block are taken in several
    // calls, split at a change's frame, which gives the same output.
    static constexpr int kChangeCapacity = 64;
    // Frames converted or fed silence at a time.
    static constexpr std::uint32_t kScratchFrames = 512;

    // Made in the pinned mode, like everything the layer computes.
    PluginCore() noexcept { constructing.reset(); }
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    static bool isParameter(std::uint32_t id) noexcept { return id < static_cast<std::uint32_t>(kNumParameters); }

    // Parameters.
    void setRaw(int index, float raw) noexcept;
    float raw(int index) const noexcept;
    // A host's value from 0 to 1 (NormalizedValue.h's rules); false for an
    // id that is not a parameter's.
    bool setNormalized(std::uint32_t id, double value) noexcept;
    double normalized(std::uint32_t id) const noexcept;
    // A host's value of the parameter's default.
    static double defaultValue(int index) noexcept;
    // The display text of a host's value, as the VST 2.x effect shows the
    // raw value it stands for; false for an id that is not a parameter's.
    static bool displayTextOf(std::uint32_t id, double value, char (&text)[kDisplayTextSize]) noexcept;
    // The same without the blanks around the number, with a blank and the
    // unit after it (the VST 2.x label, except "-" for a plain factor), cut
    // to capacity bytes with the terminator; for a host with a text buffer
    // of any size.
    static bool textWithUnit(std::uint32_t id, double value, char* text, std::uint32_t capacity) noexcept;
    // The host's value a text gives (DisplayText.h's rawFromText); none for
    // a text that gives none or an id that is not a parameter's.
    static std::optional<double> valueFromText(std::uint32_t id, const char* text) noexcept;
    // The value of an LV2 control port.
    void setPortValue(int index, float value) noexcept;
    // The raw values as the host should see them: a posted state's, or the
    // engine's.
    void values(float (&raw)[kNumParameters]) const noexcept;

    // The rate in Hz, rounded to a float; a rate the engine does not take
    // keeps the current one and answers false.
    bool setSampleRate(double rate) noexcept;
    float sampleRate() const noexcept { return engine.sampleRate(); }
    // Audio may run from activate() to deactivate(); deactivate() takes a
    // state still waiting into the engine.
    void activate() noexcept { active.store(true, std::memory_order_release); }
    void deactivate() noexcept;
    bool isActive() const noexcept { return active.load(std::memory_order_acquire); }
    // What switching the VST 2.x effect off clears.
    void reset() noexcept { engine.reset(); }

    // The program and the name.
    void setName(const char* name) noexcept { engine.program().setName(name); }
    void copyName(char* name) const noexcept { engine.program().copyName(name); }
    Program program() const noexcept;
    std::vector<std::uint8_t> stateBytes() const;
    // Takes a state's program (to the audio thread at its next block while
    // active); the refusal's reason otherwise, with nothing changed. changed
    // tells whether a value differs from before.
    const char* loadState(const std::uint8_t* data, std::size_t size, bool* changed = nullptr) noexcept;

    // The audio thread: frames of the channels, replacing or adding, with
    // the block's changes. A change applies from its frame on; frames are
    // clamped into the block and to no earlier than the change before. An
    // output whose input is missing hears silence and is written; a channel
    // without an output is skipped. Adding is for 32-bit outputs only.
    void process(const AudioChannels& channels, std::uint32_t frames, ChangeSource* changes,
                 bool replacing = true) noexcept
    {
        mailbox.deliver(engine);
        // The path of a VST 2.x or LV2 block: the engine alone (it pins the
        // mode itself).
        if (!changes && frames <= kLongestEngineCall && !usesScratch(channels))
            engine.process(replacing, channels.in32, channels.out32, static_cast<int>(frames));
        else
            processInPieces(channels, frames, changes, replacing);
    }

    // The same for 32-bit channels and no timed changes (VST 2.x, LV2).
    void process(bool replacing, const float* const inputs[2], float* const outputs[2],
                 std::uint32_t frames) noexcept
    {
        mailbox.deliver(engine);
        if (frames <= kLongestEngineCall && (inputs[0] || !outputs[0]) && (inputs[1] || !outputs[1])) {
            engine.process(replacing, inputs, outputs, static_cast<int>(frames));
            return;
        }
        AudioChannels channels;
        for (int c = 0; c < 2; ++c) {
            channels.in32[c] = inputs[c];
            channels.out32[c] = outputs[c];
        }
        processInPieces(channels, frames, nullptr, replacing);
    }

private:
    static constexpr std::uint32_t kLongestEngineCall = std::numeric_limits<int>::max();

    // Whether a channel goes through the scratch buffers: 64-bit samples,
    // or an output without an input.
    static bool usesScratch(const AudioChannels& channels) noexcept
    {
        for (int c = 0; c < 2; ++c)
            if (((channels.out32[c] || channels.out64[c]) && !channels.in32[c]) || channels.in64[c])
                return true;
        return false;
    }

    void processInPieces(const AudioChannels& channels, std::uint32_t frames, ChangeSource* changes,
                         bool replacing) noexcept;
    void run(const AudioChannels& channels, bool replacing, std::uint32_t from, std::uint32_t to,
             ParameterChange* changes, int count) noexcept;
    void runPiece(const AudioChannels& channels, bool replacing, std::uint32_t start, std::uint32_t frames,
                  const ParameterChange* changes, int count) noexcept;

    // Pins the mode while the members below are made.
    std::optional<ScopedFloatingPointMode> constructing{std::in_place};
    std::atomic<bool> active{false};
    StereoEngine engine;
    ProgramMailbox mailbox;
    float scratch[2][kScratchFrames] = {};
};

} // namespace morvanta
