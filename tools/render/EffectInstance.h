// One effect created through a library's entry point and spoken to only
// through its AEffect record, in the order hosts use: effOpen, sample rate,
// block size, effMainsChanged 1 and effStartProcess, parameters and
// processing, effStopProcess and effMainsChanged 0, effClose. It has a host
// of its own (EffectHost) that answers what it asks.
#pragma once

#include "EffectHost.h"
#include "EffectLibrary.h"

#include "vst2/HostedEffect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvanta {

class EffectInstance {
public:
    // Calls the entry point and effOpen; the host answers the sample rate
    // and block size given (0 when not known yet). Throws
    // vst2::PluginError when the entry point returns null or a record
    // without the VST magic.
    EffectInstance(const EffectLibrary& library, const vst2::Transport& transport, double sampleRate,
                   int blockSize);
    // Switches the effect off when it is on, then effClose.
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    const AEffect& record() const { return effect.record(); }
    const std::string& libraryPath() const { return library.path(); }
    int numParameters() const { return effect->numParams; }
    int numPrograms() const { return effect->numPrograms; }
    bool storesChunks() const { return (effect->flags & effFlagsProgramChunks) != 0; }

    // Texts the plug-in reports; one that it does not write is empty.
    std::string productString() const;
    std::string vendorString() const;
    std::string effectName() const;
    std::string parameterName(int index) const;
    std::string parameterLabel(int index) const;
    std::string parameterDisplay(int index) const;
    VstIntPtr vendorVersion() const;

    float parameter(int index) const { return effect.getParameter(index); }
    void setParameter(int index, float value) const { effect.setParameter(index, value); }

    // The current program, its name as written (not made printable), and
    // the state the effect keeps as an opaque chunk: the current program's
    // or, for bank, all of them. Throws RenderError when the effect gives
    // no chunk.
    int program() const { return effect.program(); }
    void setProgram(int index) const { effect.setProgram(index); }
    std::string programName() const { return effect.rawText(effGetProgramName); }
    void setProgramName(const std::string& name) const { effect.setProgramName(name); }
    std::vector<std::uint8_t> chunk(bool bank) const;
    void setChunk(bool bank, const std::vector<std::uint8_t>& data) const;

    // Frames the output lags the input (initialDelay), 0 when the effect
    // reports none or nonsense.
    int latency() const;
    // effGetTailSize: frames of output after the input ends; 0 when the
    // effect does not know, 1 when it has no tail.
    VstIntPtr tailSize() const { return effect.tailSize(); }

    // Sample rate and block size, then effMainsChanged 1 and effStartProcess.
    void start(double sampleRate, int blockSize);
    // One block of at most the block size, starting position frames into
    // the render: processReplacing, or for a plug-in that only accumulates,
    // process into cleared outputs. inputs and outputs hold
    // record().numInputs and numOutputs channels.
    void process(float* const* inputs, float* const* outputs, int frames, std::int64_t position);
    // effStopProcess and effMainsChanged 0; does nothing when not started.
    void stop();

private:
    const EffectLibrary& library;
    EffectHost host; // before effect: it answers until effClose
    vst2::HostedEffect effect;
    bool running = false;
};

} // namespace morvanta
