// The plug-in record and the extension tables of one instance, their
// functions calling the object of type T in plugin_data. T gives the calls
// without the record pointer, with references where the record gives
// pointers; a null pointer from the host gets the answer of a failed call.
#pragma once

#include "../ClapAbi.h"

#include <cstring>

namespace clap {

// Routes each C callback of a CLAP record to a member call on a T. The record built here carries
// the object in plugin_data; every callback that needs it gets it back through self and forwards
// the call, and the functions in the extension tables take the same way. The class has no data
// beyond those constant tables, so all instances with the same T share its functions, and what
// differs between them lives in T. The object must come from new, because destroy deletes it.
template <class T>
class PluginBinding {
public:
    // The fields are filled by position, so this order has to follow the declaration of Plugin.
    // Several callbacks have the same signature, init and start for example, and swapping two of
    // those would still compile.
    static Plugin record(const PluginDescriptor* desc, T* object) noexcept
    {
        return {desc,   object,          init,  destroy, activate,     deactivate,
                start,  stop,            reset, process, getExtension, onMainThread};
    }

private:
    static T* self(const Plugin* plugin) noexcept
    {
        // plugin_data has lost its type, so the cast holds only while the pointer stored there was
        // a T*, as record makes sure; a pointer to a base or derived class must not be put there
        // instead.
        return plugin ? static_cast<T*>(plugin->plugin_data) : nullptr;
    }

    static bool CLAP_CALL init(const Plugin* plugin)
    {
        T* p = self(plugin);
        return p && p->init();
    }
    // Deleting null does nothing, so the result of self needs no test. After this plugin_data
    // dangles, and no other callback may use the record.
    static void CLAP_CALL destroy(const Plugin* plugin) { delete self(plugin); }
    static bool CLAP_CALL activate(const Plugin* plugin, double rate, std::uint32_t min, std::uint32_t max)
    {
        T* p = self(plugin);
        return p && p->activate(rate, min, max);
    }
    static void CLAP_CALL deactivate(const Plugin* plugin)
    {
        if (T* p = self(plugin))
            p->deactivate();
    }
    static bool CLAP_CALL start(const Plugin* plugin)
    {
        T* p = self(plugin);
        return p && p->startProcessing();
    }
    static void CLAP_CALL stop(const Plugin* plugin)
    {
        if (T* p = self(plugin))
            p->stopProcessing();
    }
    static void CLAP_CALL reset(const Plugin* plugin)
    {
        if (T* p = self(plugin))
            p->reset();
    }
    static std::int32_t CLAP_CALL process(const Plugin* plugin, const Process* process)
    {
        T* p = self(plugin);
        // The condition groups as (p && process), so a missing object and a missing block both
        // give kProcessError.
        return p && process ? p->process(*process) : kProcessError;
    }
    static void CLAP_CALL onMainThread(const Plugin* plugin)
    {
        if (T* p = self(plugin))
            p->onMainThread();
    }

    static std::uint32_t CLAP_CALL portCount(const Plugin* plugin, bool isInput)
    {
        T* p = self(plugin);
        return p ? p->audioPortCount(isInput) : 0;
    }
    static bool CLAP_CALL portInfo(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info)
    {
        T* p = self(plugin);
        return p && info && p->audioPortInfo(index, isInput, *info);
    }

    static std::uint32_t CLAP_CALL paramCount(const Plugin* plugin)
    {
        T* p = self(plugin);
        return p ? p->paramCount() : 0;
    }
    static bool CLAP_CALL paramInfo(const Plugin* plugin, std::uint32_t index, ParamInfo* info)
    {
        T* p = self(plugin);
        return p && info && p->paramInfo(index, *info);
    }
    static bool CLAP_CALL paramValue(const Plugin* plugin, std::uint32_t id, double* value)
    {
        T* p = self(plugin);
        return p && value && p->paramValue(id, *value);
    }
    static bool CLAP_CALL valueToText(const Plugin* plugin, std::uint32_t id, double value, char* text,
                                      std::uint32_t capacity)
    {
        T* p = self(plugin);
        return p && p->valueToText(id, value, text, capacity);
    }
    static bool CLAP_CALL textToValue(const Plugin* plugin, std::uint32_t id, const char* text, double* value)
    {
        T* p = self(plugin);
        return p && value && p->textToValue(id, text, *value);
    }
    static void CLAP_CALL flush(const Plugin* plugin, const InputEvents* in, const OutputEvents* out)
    {
        // Both lists go on as pointers, unlike the block in process. ParamValueEvents in
        // Plumbing.h reads a null list as an empty one.
        if (T* p = self(plugin))
            p->flush(in, out);
    }

    static bool CLAP_CALL save(const Plugin* plugin, const OutputStream* stream)
    {
        T* p = self(plugin);
        // Only the stream pointer is tested here; writeAll tests the write function inside it.
        return p && stream && p->save(*stream);
    }
    static bool CLAP_CALL load(const Plugin* plugin, const InputStream* stream)
    {
        T* p = self(plugin);
        return p && stream && p->load(*stream);
    }

    static std::uint32_t CLAP_CALL latency(const Plugin* plugin)
    {
        T* p = self(plugin);
        return p ? p->latency() : 0;
    }
    static std::uint32_t CLAP_CALL tail(const Plugin* plugin)
    {
        T* p = self(plugin);
        return p ? p->tail() : 0;
    }

    // The tables stand after the functions they name because a static member's initialiser sees
    // only what is declared above it. They are static so that a pointer handed out by getExtension
    // does not depend on any instance staying alive.
    static constexpr PluginAudioPorts kAudioPorts{portCount, portInfo};
    static constexpr PluginParams kParams{paramCount, paramInfo, paramValue, valueToText, textToValue, flush};
    static constexpr PluginState kState{save, load};
    static constexpr PluginLatency kLatency{latency};
    static constexpr PluginTail kTail{tail};

    static const void* CLAP_CALL getExtension(const Plugin*, const char* id)
    {
        if (!id)
            return nullptr;
        // The text is compared, not the pointer, since the host passes its own copy of the
        // identifier.
        if (std::strcmp(id, kAudioPortsId) == 0)
            return &kAudioPorts;
        if (std::strcmp(id, kParamsId) == 0)
            return &kParams;
        if (std::strcmp(id, kStateId) == 0)
            return &kState;
        if (std::strcmp(id, kLatencyId) == 0)
            return &kLatency;
        if (std::strcmp(id, kTailId) == 0)
            return &kTail;
        // Null tells the host that the extension is not supported.
        return nullptr;
    }
};

} // namespace clap
