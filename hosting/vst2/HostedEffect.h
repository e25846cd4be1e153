// One effect made through a library's entry point and spoken to only
// through its AEffect record, as a host speaks to it; closed (effClose)
// when destroyed. The opcodes a host sends have typed calls here, in the
// order hosts use them; dispatch() reaches any other. It allocates nothing
// of its own, so that what is allocated while it lives is the effect's.
#pragma once

#include "vst2/Host.h"
#include "vst2/PluginLibrary.h"

#include <string>

namespace morvanta {

namespace vst2 {

class HostedEffect {
public:
    // Calls the entry point with callback. Throws PluginError when it
    // returns null or a record without the VstP magic; nothing in such a
    // record can be trusted, not even its dispatcher, so it is left alone.
    explicit HostedEffect(const PluginLibrary& library, audioMasterCallback callback = minimalHostCallback);
    // The same with host answering what the effect asks, from within the
    // entry point on (Host::callback, the record tied to host).
    HostedEffect(const PluginLibrary& library, Host& host);
    ~HostedEffect() { close(); }
    HostedEffect(HostedEffect&& other) noexcept : effect(other.effect) { other.effect = nullptr; }
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;
    HostedEffect& operator=(HostedEffect&&) = delete;

    AEffect* get() const { return effect; }
    AEffect* operator->() const { return effect; }
    const AEffect& record() const { return *effect; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Opening, the stream, switching on and off.
    void open() const { dispatch(effOpen); }
    void setSampleRate(float rate) const { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstInt32 frames) const { dispatch(effSetBlockSize, 0, frames); }
    // effMainsChanged 1 or 0.
    void setMainsOn(bool on) const { dispatch(effMainsChanged, 0, on ? 1 : 0); }
    void startProcess() const { dispatch(effStartProcess); }
    void stopProcess() const { dispatch(effStopProcess); }
    // effClose now, and its answer; the destructor then does nothing.
    VstIntPtr close();
    // Forgets the effect without closing it (the host closed it some other
    // way).
    void release() { effect = nullptr; }

    float getParameter(VstInt32 index) const { return effect->getParameter(effect, index); }
    void setParameter(VstInt32 index, float value) const { effect->setParameter(effect, index, value); }

    // The text a text opcode writes, read from a cleared buffer far larger
    // than any nominal length (effects that write past the nominal 8 or 64
    // characters are common); a text the effect does not write is empty.
    std::string rawText(VstInt32 opcode, VstInt32 index = 0) const;
    // The same with control characters, which would garble a terminal,
    // shown as '?'.
    std::string text(VstInt32 opcode, VstInt32 index = 0) const;

    // Programs and state.
    VstInt32 program() const { return static_cast<VstInt32>(dispatch(effGetProgram)); }
    // effSetProgram between effBeginSetProgram and effEndSetProgram.
    void setProgram(VstInt32 index) const;
    // At most the nominal 24 characters, which every effect has room for.
    void setProgramName(const std::string& name) const;
    // effGetChunk of the bank or the current program: its size, and data
    // pointing at the effect's bytes until its next call.
    VstIntPtr getChunk(bool bank, void*& data) const { return dispatch(effGetChunk, bank ? 0 : 1, 0, &data); }
    // effSetChunk between effBeginSetProgram and effEndSetProgram. The
    // effect may keep data until its next call.
    void setChunk(bool bank, void* data, VstIntPtr size) const;

    VstIntPtr tailSize() const { return dispatch(effGetTailSize); }

    // The flag and the function both there.
    bool canReplace() const { return (effect->flags & effFlagsCanReplacing) && effect->processReplacing; }
    // One block as a host processes it: processReplacing where the effect
    // can replace, otherwise process (which adds to what the outputs hold)
    // into outputs cleared first. inputs and outputs hold the record's
    // numInputs and numOutputs channels.
    void process(float* const* inputs, float* const* outputs, VstInt32 frames) const;
    // Two channels through the one path named, processReplacing or process,
    // into the outputs as they are.
    void processStereo(bool replacing, const float* left, const float* right, float* outLeft, float* outRight,
                       VstInt32 frames) const;

private:
    AEffect* effect = nullptr;
};

} // namespace vst2

} // namespace morvanta
