/*
 * Presents one MorvantaClapPlugin to a CLAP host as a table of plain functions. The record carries
 * the object's address in plugin_data, and callbacks that need the instance get it back through
 * self, check the pointers they dereference and pass the call on. The host reaches the parameter,
 * port, state, latency and tail tables by asking extension for their ids. Those tables are
 * constants shared by all instances, so anything belonging to one instance has to come through the
 * plugin pointer.
 */
#include "PluginRecord.h"

#include "Descriptor.h"
#include "MorvantaClapPlugin.h"
#include "dsp/NormalizedValue.h"

#include <cstring>

namespace {

MorvantaClapPlugin* self(const clap::Plugin* plugin) { return MorvantaClapPlugin::of(plugin); }

// Copies text and its terminator into a fixed array, cut to fit.
template <std::size_t N>
void copyText(char (&to)[N], const char* text)
{
    std::size_t i = 0;
    // The bound keeps one place for the terminator: with N = 4, "Input" becomes "Inp" and a zero.
    for (; i + 1 < N && text[i] != '\0'; ++i)
        to[i] = text[i];
    to[i] = '\0';
}

// ---- audio-ports: one main stereo input and one output, in place

std::uint32_t CLAP_CALL audioPortCount(const clap::Plugin*, bool) { return 1; }

bool CLAP_CALL audioPortInfo(const clap::Plugin*, std::uint32_t index, bool isInput, clap::AudioPortInfo* info)
{
    if (index != 0 || !info)
        return false;
    // Clears the bytes after the name's terminator too, so the host never reads leftovers.
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    copyText(info->name, isInput ? "Input" : "Output");
    // 64-bit buffers are converted to and from floats exactly; floats stay
    // what the effect prefers.
    info->flags = clap::kAudioPortIsMain | clap::kAudioPortSupports64Bits;
    info->channel_count = 2;
    info->port_type = clap::kPortStereo;
    info->in_place_pair = 0; // the other side's port, also id 0
    return true;
}

constexpr clap::PluginAudioPorts kAudioPorts{audioPortCount, audioPortInfo};

// ---- params: ids 0 to 5 are the VST 2.x indices

std::uint32_t CLAP_CALL paramCount(const clap::Plugin*) { return kNumParameters; }

bool CLAP_CALL paramInfo(const clap::Plugin*, std::uint32_t index, clap::ParamInfo* info)
{
    // Compared while still unsigned, so a huge index is refused before the cast could make it
    // negative.
    if (index >= static_cast<std::uint32_t>(kNumParameters) || !info)
        return false;
    const int i = static_cast<int>(index);
    std::memset(info, 0, sizeof *info);
    // The id is the table index, and event handling uses param_id directly as the engine's index.
    // Reordering kParameters would therefore change what a host's saved automation controls.
    info->id = index;
    info->flags = clap::kParamIsAutomatable | (isToggle(i) ? clap::kParamIsStepped : 0u);
    // Events are matched by param_id alone, so there is no cookie to hand out.
    info->cookie = nullptr;
    copyText(info->name, kParameters[i].name);
    info->module[0] = '\0';
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = PluginCore::defaultValue(i);
    return true;
}

bool CLAP_CALL paramValue(const clap::Plugin* plugin, std::uint32_t id, double* value)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && value && p->value(id, *value);
}

bool CLAP_CALL paramValueToText(const clap::Plugin* plugin, std::uint32_t id, double value, char* text,
                                std::uint32_t capacity)
{
    MorvantaClapPlugin* p = self(plugin);
    // A null text or a zero capacity is refused in valueToText itself.
    return p && p->valueToText(id, value, text, capacity);
}

bool CLAP_CALL paramTextToValue(const clap::Plugin* plugin, std::uint32_t id, const char* text, double* value)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && value && p->textToValue(id, text, *value);
}

void CLAP_CALL paramFlush(const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents*)
{
    // A flush covers zero frames, so event times are clamped to 0: a change stamped 37 applies at
    // once.
    if (MorvantaClapPlugin* p = self(plugin))
        p->flush(in);
}

constexpr clap::PluginParams kParams{paramCount, paramInfo, paramValue, paramValueToText, paramTextToValue,
                                     paramFlush};

// ---- state

bool CLAP_CALL stateSave(const clap::Plugin* plugin, const clap::OutputStream* stream)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && stream && p->save(*stream);
}

bool CLAP_CALL stateLoad(const clap::Plugin* plugin, const clap::InputStream* stream)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && stream && p->load(*stream);
}

constexpr clap::PluginState kState{stateSave, stateLoad};

// ---- latency and tail: none, as the VST 2.x effect reports

std::uint32_t CLAP_CALL noFrames(const clap::Plugin*) { return 0; }

constexpr clap::PluginLatency kLatency{noFrames};
constexpr clap::PluginTail kTail{noFrames};

// ---- the record

bool CLAP_CALL init(const clap::Plugin* plugin)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && p->init();
}

// The record is a member of the object, so the host's plugin pointer is dead after this call.
void CLAP_CALL destroy(const clap::Plugin* plugin) { delete self(plugin); }

// The frame limits go unused because no buffer is sized from them; 64-bit audio is converted in
// fixed pieces.
bool CLAP_CALL activate(const clap::Plugin* plugin, double sampleRate, std::uint32_t, std::uint32_t)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && p->activate(sampleRate);
}

void CLAP_CALL deactivate(const clap::Plugin* plugin)
{
    if (MorvantaClapPlugin* p = self(plugin))
        p->deactivate();
}

// Starting and stopping change nothing: some hosts do both around every
// block, and the effect's state must go on.
bool CLAP_CALL startProcessing(const clap::Plugin*) { return true; }

void CLAP_CALL stopProcessing(const clap::Plugin*) {}

void CLAP_CALL reset(const clap::Plugin* plugin)
{
    if (MorvantaClapPlugin* p = self(plugin))
        p->reset();
}

std::int32_t CLAP_CALL process(const clap::Plugin* plugin, const clap::Process* process)
{
    MorvantaClapPlugin* p = self(plugin);
    return p && process ? p->process(*process) : clap::kProcessError;
}

const void* CLAP_CALL extension(const clap::Plugin*, const char* id)
{
    if (!id)
        return nullptr;
    if (std::strcmp(id, clap::kAudioPortsId) == 0)
        return &kAudioPorts;
    if (std::strcmp(id, clap::kParamsId) == 0)
        return &kParams;
    if (std::strcmp(id, clap::kStateId) == 0)
        return &kState;
    if (std::strcmp(id, clap::kLatencyId) == 0)
        return &kLatency;
    if (std::strcmp(id, clap::kTailId) == 0)
        return &kTail;
    // Null tells the host that the extension is not supported.
    return nullptr;
}

void CLAP_CALL onMainThread(const clap::Plugin*) {}

} // namespace

// Runs in the constructor's initialiser list, before the engine exists, so it may only store the
// pointer.
clap::Plugin makePluginRecord(MorvantaClapPlugin* plugin) noexcept
{
    // The order must follow the fields of clap::Plugin. Several callbacks share one signature,
    // such as deactivate and reset, so swapping them would still compile.
    return {&morvantaDescriptor(), plugin,          init,    destroy,   activate,  deactivate,
            startProcessing,       stopProcessing,  reset,   process,   extension, onMainThread};
}
