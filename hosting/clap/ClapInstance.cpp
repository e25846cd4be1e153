/*
 * Drives one plug-in through its C record, from create_plugin to destroy. Each call into the
 * record goes as a lambda to call(), which hands it to the library's PluginCaller; lambdas around
 * void functions return 0 so that there is a value to pass back. The usual order is init,
 * activate, startProcessing, process, and the flags set on the way tell destroy() what to undo.
 * Parameter and state methods ask for their extension table anew each time. Apart from destroy(),
 * the methods here use the record unchecked, so created() must be true first.
 */
#include "ClapInstance.h"

namespace morvanta {

// The library and the host must outlive the instance: the library is kept by reference for later
// calls, and the plug-in is handed the host's record. Where the factory, create_plugin or a needed
// descriptor 0 is missing, plugin stays null.
ClapInstance::ClapInstance(const ClapLibrary& library, ClapHost& host, const char* id) : library(library)
{
    const clap::PluginFactory* factory = library.pluginFactory();
    if (!factory || !factory->create_plugin)
        return;
    if (!id) {
        const clap::PluginDescriptor* descriptor =
            call([&] { return factory->get_plugin_descriptor ? factory->get_plugin_descriptor(factory, 0) : nullptr; });
        if (!descriptor)
            return;
        id = descriptor->id;
    }
    plugin = call([&] { return factory->create_plugin(factory, host.record(), id); });
}

ClapInstance::~ClapInstance() { destroy(); }

void ClapInstance::destroy()
{
    if (!plugin)
        return;
    // Processing has to stop before deactivation, and deactivation has to come before destroy, as
    // CLAP demands.
    if (processing)
        stopProcessing();
    if (active)
        deactivate();
    call([&] {
        plugin->destroy(plugin);
        return 0;
    });
    // Null marks the record as gone, so the destructor after an explicit destroy() returns at
    // once.
    plugin = nullptr;
}

bool ClapInstance::init()
{
    return call([&] { return plugin->init(plugin); });
}

bool ClapInstance::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    const bool done = call([&] { return plugin->activate(plugin, sampleRate, minFrames, maxFrames); });
    // A refused second activation leaves the flag set, since the first one still has to be undone.
    active = active || done;
    return done;
}

void ClapInstance::deactivate()
{
    call([&] {
        plugin->deactivate(plugin);
        return 0;
    });
    active = false;
}

bool ClapInstance::startProcessing()
{
    const bool done = call([&] { return plugin->start_processing(plugin); });
    processing = processing || done;
    return done;
}

void ClapInstance::stopProcessing()
{
    call([&] {
        plugin->stop_processing(plugin);
        return 0;
    });
    processing = false;
}

void ClapInstance::reset()
{
    call([&] {
        plugin->reset(plugin);
        return 0;
    });
}

std::int32_t ClapInstance::process(const clap::Process& process)
{
    return call([&] { return plugin->process(plugin, &process); });
}

const void* ClapInstance::extension(const char* id) const
{
    return call([&] { return plugin->get_extension(plugin, id); });
}

namespace {

// One shared empty list, built on first use, so that the plug-in gets a list even when the caller
// passes no events.
const InputEventList& noEvents()
{
    static const InputEventList none;
    return none;
}

} // namespace

std::int32_t ClapInstance::processStereo(const float* left, const float* right, float* outLeft, float* outRight,
                                         std::uint32_t frames, const InputEventList* events)
{
    float* in[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* out[2] = {outLeft, outRight};
    const clap::AudioBuffer input{in, nullptr, 2, 0, 0};
    clap::AudioBuffer output{out, nullptr, 2, 0, 0};
    OutputEventList outEvents;
    // Steady time -1 means that none is given, and the null transport means free running. Events
    // the plug-in sends land in outEvents and are dropped on return.
    const clap::Process record{-1, frames, nullptr, &input, &output, 1, 1,
                               (events ? *events : noEvents()).list(), outEvents.list()};
    return process(record);
}

std::int32_t ClapInstance::processStereo64(const double* left, const double* right, double* outLeft,
                                           double* outRight, std::uint32_t frames, const InputEventList* events)
{
    double* in[2] = {const_cast<double*>(left), const_cast<double*>(right)};
    double* out[2] = {outLeft, outRight};
    // The 32-bit pointer stays null, which leaves the 64-bit channels as the only ones to read.
    const clap::AudioBuffer input{nullptr, in, 2, 0, 0};
    clap::AudioBuffer output{nullptr, out, 2, 0, 0};
    OutputEventList outEvents;
    const clap::Process record{-1, frames, nullptr, &input, &output, 1, 1,
                               (events ? *events : noEvents()).list(), outEvents.list()};
    return process(record);
}

std::uint32_t ClapInstance::parameterCount() const
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    return params ? call([&] { return params->count(plugin); }) : 0;
}

std::optional<clap::ParamInfo> ClapInstance::parameterInfo(std::uint32_t index) const
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    clap::ParamInfo info{};
    if (!params || !call([&] { return params->get_info(plugin, index, &info); }))
        return std::nullopt;
    return info;
}

std::optional<double> ClapInstance::value(std::uint32_t id) const
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    double value = 0.0;
    if (!params || !call([&] { return params->get_value(plugin, id, &value); }))
        return std::nullopt;
    return value;
}

std::optional<std::string> ClapInstance::text(std::uint32_t id, double value, std::uint32_t capacity) const
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    std::string buffer(capacity + 1, '\x7f'); // one byte more, to see an overrun
    if (!params || !call([&] { return params->value_to_text(plugin, id, value, buffer.data(), capacity); }))
        return std::nullopt;
    // With capacity 256 the plug-in owns bytes 0 to 255, and byte 256 must still hold its fill. A
    // text left without a terminator counts as an overrun too: find then gives npos, which is
    // above any capacity.
    if (buffer[capacity] != '\x7f' || buffer.find('\0') >= capacity)
        return std::string("(overrun)");
    return std::string(buffer.c_str());
}

std::optional<double> ClapInstance::fromText(std::uint32_t id, const char* text) const
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    double value = 0.0;
    if (!params || !call([&] { return params->text_to_value(plugin, id, text, &value); }))
        return std::nullopt;
    return value;
}

void ClapInstance::flush(const InputEventList& events)
{
    const auto* params = extension<clap::PluginParams>(clap::kParamsId);
    if (!params)
        return;
    // flush needs somewhere to send events; what arrives here is discarded.
    OutputEventList out;
    call([&] {
        params->flush(plugin, events.list(), out.list());
        return 0;
    });
}

bool ClapInstance::save(const clap::OutputStream* stream) const
{
    const auto* state = extension<clap::PluginState>(clap::kStateId);
    return state && call([&] { return state->save(plugin, stream); });
}

bool ClapInstance::load(const clap::InputStream* stream)
{
    const auto* state = extension<clap::PluginState>(clap::kStateId);
    return state && call([&] { return state->load(plugin, stream); });
}

} // namespace morvanta
