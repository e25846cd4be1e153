// Drives a VST 2.x library as a host does: dlopen, look up the entry point,
// and from then on speak only through the AEffect record.
#pragma once

#include "host/AEffect.h"

#include <string>

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return handle != nullptr; }
    void* symbol(const char* name) const;

    using EntryPoint = AEffect* (*)(audioMasterCallback);
    EntryPoint entry(const char* name = "VSTPluginMain") const;

    // The library built by this tree.
    static const char* builtPath();

private:
    void* handle = nullptr;
};

// A host callback that answers audioMasterVersion with 2400 and the rest 0.
VstIntPtr standardHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);

// One effect instance, created through the entry point and closed at the end.
class HostedEffect {
public:
    explicit HostedEffect(const PluginLibrary& library, audioMasterCallback callback = standardHostCallback);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect* get() const { return effect; }
    AEffect* operator->() const { return effect; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    void setParameter(VstInt32 index, float value) const { effect->setParameter(effect, index, value); }
    float getParameter(VstInt32 index) const { return effect->getParameter(effect, index); }

    // Both channels through processReplacing (replacing) or process.
    void processStereo(bool replacing, const float* left, const float* right, float* outLeft, float* outRight,
                       VstInt32 frames) const;

    // effClose now; the destructor then does nothing.
    VstIntPtr close();
    // Forgets the effect without closing it (the host closed it some other way).
    void release() { effect = nullptr; }

private:
    AEffect* effect = nullptr;
};
