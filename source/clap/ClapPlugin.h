// The Morvanta effect as one CLAP plug-in instance: the host's calls turned
// into calls on the plug-in layer that every format holds.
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

class MorvantaClapPlugin {
public:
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

    // State, main thread: the program file through the host's streams.
    bool save(const clap::OutputStream& stream) const noexcept;
    bool load(const clap::InputStream& stream) noexcept;

private:
    clap::Plugin pluginRecord;
    const clap::Host* host;
    const clap::HostParams* hostParams = nullptr;
    PluginCore core;
};
