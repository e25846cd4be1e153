// The Morvanta effect as one CLAP plug-in instance: the host's calls turned
// into calls on the stereo engine that the VST 2.x effect also runs.
//
// Threads. The host's main thread makes every call but process, flush while
// active, reset and start/stop. While the plug-in is inactive the main thread
// owns the engine's values; while it is active only the processing thread
// writes them (parameter events), and a state the main thread loads then
// goes through a ProgramMailbox, taken at the start of the next process or
// flush call. get_value reads the engine's relaxed atomics, or the values
// still in the mailbox.
#pragma once

#include "ClapAbi.h"
#include "ProgramMailbox.h"
#include "dsp/StereoEngine.h"

#include <atomic>
#include <cstdint>

class MorvantaClapPlugin {
public:
    // Parameter changes one engine call takes; more events in a block are
    // taken in several calls, split at an event's frame, which by the
    // engine's definition gives the same output.
    static constexpr int kChangeCapacity = 64;
    // Frames converted at a time when the host hands 64-bit buffers.
    static constexpr std::uint32_t kScratchFrames = 512;

    explicit MorvantaClapPlugin(const clap::Host* host) noexcept;

    const clap::Plugin* record() const noexcept { return &pluginRecord; }
    static MorvantaClapPlugin* of(const clap::Plugin* plugin) noexcept
    {
        return plugin ? static_cast<MorvantaClapPlugin*>(plugin->plugin_data) : nullptr;
    }

    // Main thread.
    bool init() noexcept;
    bool activate(double sampleRate) noexcept;
    void deactivate() noexcept;

    // The processing thread.
    void reset() noexcept;
    std::int32_t process(const clap::Process& process) noexcept;
    // The processing thread while active, the main thread while inactive.
    void flush(const clap::InputEvents* events) noexcept;

    // Parameters, main thread.
    bool value(std::uint32_t id, double& value) const noexcept;
    bool valueToText(std::uint32_t id, double value, char* text, std::uint32_t capacity) const noexcept;
    bool textToValue(std::uint32_t id, const char* text, double& value) const noexcept;

    // State, main thread: the engine's program file through the host's
    // streams.
    bool save(const clap::OutputStream& stream) const noexcept;
    bool load(const clap::InputStream& stream) noexcept;

private:
    struct Channels {
        const float* in32[2] = {};
        const double* in64[2] = {};
        float* out32[2] = {};
        double* out64[2] = {};
        bool converts() const { return in64[0] || in64[1] || out64[0] || out64[1]; }
    };

    void applyEvents(const clap::InputEvents* events, std::uint32_t frames, const Channels& channels) noexcept;
    void run(const Channels& channels, std::uint32_t from, std::uint32_t to, ParameterChange* changes,
             int count) noexcept;
    void runPiece(const Channels& channels, std::uint32_t start, std::uint32_t frames,
                  const ParameterChange* changes, int count) noexcept;
    // The raw values as the host should see them: a posted state's, or the
    // engine's.
    void currentValues(float (&values)[kNumParameters]) const noexcept;

    clap::Plugin pluginRecord;
    const clap::Host* host;
    const clap::HostParams* hostParams = nullptr;
    std::atomic<bool> active{false};
    StereoEngine engine;
    ProgramMailbox mailbox;
    float scratch[2][kScratchFrames] = {};
};
