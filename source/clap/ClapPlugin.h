// The Morvanta effect as one CLAP plug-in instance: the host's calls turned
// into calls on the plug-in layer that every format holds. The record and
// its extension tables come from abi/PluginBinding.h.
//
// Threads. The host's main thread makes every call but process, flush while
// active, reset and start/stop. While the plug-in is active only the
// processing thread writes the engine's values (parameter events); a state
// the main thread loads then reaches the audio thread whole at the start of
// the next process or flush call.
#pragma once

#include "ClapAbi.h"
#include "plugin/PluginCore.h"

#include <cstdint>

namespace morvanta::clap {

namespace abi = ::clap;

class ClapPlugin {
public:
    explicit ClapPlugin(const abi::Host* host) noexcept;

    const abi::Plugin* record() const noexcept { return &pluginRecord; }

    // Main thread.
    bool init() noexcept;
    bool activate(double sampleRate, std::uint32_t, std::uint32_t) noexcept;
    void deactivate() noexcept;
    void onMainThread() noexcept {}

    // The processing thread. Starting and stopping change nothing: some
    // hosts do both around every block, and the effect's state must go on.
    bool startProcessing() noexcept { return true; }
    void stopProcessing() noexcept {}
    void reset() noexcept { core.reset(); }
    std::int32_t process(const abi::Process& process) noexcept;

    // One main stereo input and one output, in place.
    std::uint32_t audioPortCount(bool) const noexcept { return 1; }
    bool audioPortInfo(std::uint32_t index, bool isInput, abi::AudioPortInfo& info) const noexcept;

    // Parameters, main thread; ids 0 to 5 are the VST 2.x indices.
    std::uint32_t paramCount() const noexcept { return kNumParameters; }
    bool paramInfo(std::uint32_t index, abi::ParamInfo& info) const noexcept;
    bool paramValue(std::uint32_t id, double& value) const noexcept;
    bool valueToText(std::uint32_t id, double value, char* text, std::uint32_t capacity) const noexcept;
    bool textToValue(std::uint32_t id, const char* text, double& value) const noexcept;
    // The processing thread while active, the main thread while inactive.
    void flush(const abi::InputEvents* in, const abi::OutputEvents*) noexcept;

    // State, main thread: the program file through the host's streams.
    bool save(const abi::OutputStream& stream) const noexcept;
    bool load(const abi::InputStream& stream) noexcept;

    // None, as the VST 2.x effect reports.
    std::uint32_t latency() const noexcept { return 0; }
    std::uint32_t tail() const noexcept { return 0; }

private:
    abi::Plugin pluginRecord;
    const abi::Host* host;
    const abi::HostParams* hostParams = nullptr;
    PluginCore core;
};

} // namespace morvanta::clap
