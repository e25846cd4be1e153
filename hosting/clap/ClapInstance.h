// One plug-in instance made through a library's factory and spoken to only
// through its plug-in record and the extensions it hands out, every call
// through the library's caller. Destroyed at the end, stopped and
// deactivated first where it was started or activated.
#pragma once

#include "ClapEvents.h"
#include "ClapHost.h"
#include "ClapLibrary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace morvanta {

class ClapInstance {
public:
    // create_plugin with id, by default that of the factory's descriptor 0.
    ClapInstance(const ClapLibrary& library, ClapHost& host, const char* id = nullptr);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool created() const { return plugin != nullptr; }
    const clap::Plugin* record() const { return plugin; }

    bool init();
    bool activate(double sampleRate, std::uint32_t minFrames = 1, std::uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    std::int32_t process(const clap::Process& process);
    // destroy now; the destructor then does nothing.
    void destroy();

    const void* extension(const char* id) const;
    template <typename Table>
    const Table* extension(const char* id) const
    {
        return static_cast<const Table*>(extension(id));
    }

    // Two channels of 32-bit (or 64-bit) samples, one input and one output
    // buffer; the events, if any, as the input list.
    std::int32_t processStereo(const float* left, const float* right, float* outLeft, float* outRight,
                               std::uint32_t frames, const InputEventList* events = nullptr);
    std::int32_t processStereo64(const double* left, const double* right, double* outLeft, double* outRight,
                                 std::uint32_t frames, const InputEventList* events = nullptr);

    // The params extension; nothing (or false) where it is missing or
    // refuses.
    std::uint32_t parameterCount() const;
    std::optional<clap::ParamInfo> parameterInfo(std::uint32_t index) const;
    std::optional<double> value(std::uint32_t id) const;
    std::optional<std::string> text(std::uint32_t id, double value, std::uint32_t capacity = 256) const;
    std::optional<double> fromText(std::uint32_t id, const char* text) const;
    void flush(const InputEventList& events);

    // The state extension.
    bool save(const clap::OutputStream* stream) const;
    bool load(const clap::InputStream* stream);

    PluginCaller& caller() const { return library.caller(); }

private:
    template <typename Function>
    auto call(Function function) const
    {
        return library.caller()(function);
    }

    const ClapLibrary& library;
    const clap::Plugin* plugin = nullptr;
    bool active = false;
    bool processing = false;
};

} // namespace morvanta
