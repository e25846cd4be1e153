// The Morvanta effect as a VST3 plug-in: one object that is the component,
// its audio processor and its edit controller at once, over the plug-in
// layer that every format holds.
//
// One object keeps one copy of the values and the state: the controller's
// values are the engine's raw values, and nothing has to travel between a
// component and a controller. Ardour asks the component for its controller
// before it looks for a separate one; with one object it calls initialize
// and terminate twice, so both are idempotent. The state is the engine's
// one state format (a VST 2.x program file of the effect); since the
// component's and the controller's getState and setState are one function
// each, the controller's state is the same bytes.
//
// Threads: process (and setActive, setProcessing, setBusArrangements, which
// Ardour also calls from its process thread) allocate nothing, lock nothing
// and call no host; setParamNormalized and setState may run while process
// runs (each value is one relaxed atomic access, as VST 2.x setParameter; a
// state loaded while active reaches the audio thread whole at the start of
// the next process call).
#pragma once

#include "Vst3Abi.h"
#include "abi/ObjectBase.h"
#include "plugin/PluginCore.h"

namespace morvanta::vst3 {

class Vst3Plugin final
    : public ObjectBase<Vst3Plugin, IComponent, IAudioProcessor, IEditController, IProcessContextRequirements> {
public:
    // A new object with one reference, or null when memory runs out.
    static FUnknown* create() noexcept;

    // IPluginBase, for both roles: the object holds nothing that initialize
    // would set up, so a second call (Ardour's, for the controller) changes
    // nothing either.
    tresult VST3_METHOD initialize(FUnknown* /*context*/) override { return kResultOk; }
    tresult VST3_METHOD terminate() override { return setComponentHandler(nullptr); }

    // IComponent. The controller is this object; there is no class of its
    // own to make.
    tresult VST3_METHOD getControllerClassId(TUID /*classId*/) override { return kNotImplemented; }
    tresult VST3_METHOD setIoMode(IoMode /*mode*/) override { return kResultOk; }
    int32 VST3_METHOD getBusCount(MediaType type, BusDirection direction) override;
    tresult VST3_METHOD getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo* bus) override;
    tresult VST3_METHOD getRoutingInfo(RoutingInfo*, RoutingInfo*) override { return kNotImplemented; }
    tresult VST3_METHOD activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
    tresult VST3_METHOD setActive(TBool state) override;

    // IComponent and IEditController
    tresult VST3_METHOD setState(IBStream* state) override { return loadState(state); }
    tresult VST3_METHOD getState(IBStream* state) override;

    // IAudioProcessor. As the VST 2.x effect reports: no latency, no tail.
    tresult VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                           int32 numOuts) override;
    tresult VST3_METHOD getBusArrangement(BusDirection direction, int32 index,
                                          SpeakerArrangement* arrangement) override;
    tresult VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 VST3_METHOD getLatencySamples() override { return 0; }
    tresult VST3_METHOD setupProcessing(ProcessSetup* setup) override;
    tresult VST3_METHOD setProcessing(TBool /*state*/) override { return kResultOk; }
    tresult VST3_METHOD process(ProcessData* data) override;
    uint32 VST3_METHOD getTailSamples() override { return kNoTail; }

    // IEditController. The plain values are the normalized ones, so the
    // host shows and sets the raw values (0 to 1, and 0 or 1 for the
    // switch); pure, as Ardour calls them from its process thread.
    tresult VST3_METHOD setComponentState(IBStream* state) override { return loadState(state); }
    int32 VST3_METHOD getParameterCount() override { return kNumParameters; }
    tresult VST3_METHOD getParameterInfo(int32 index, ParameterInfo* info) override;
    tresult VST3_METHOD getParamStringByValue(ParamID id, ParamValue normalized, TChar* string) override;
    tresult VST3_METHOD getParamValueByString(ParamID id, TChar* string, ParamValue* normalized) override;
    ParamValue VST3_METHOD normalizedParamToPlain(ParamID, ParamValue normalized) override { return normalized; }
    ParamValue VST3_METHOD plainParamToNormalized(ParamID, ParamValue plain) override { return plain; }
    ParamValue VST3_METHOD getParamNormalized(ParamID id) override { return core.normalized(id); }
    tresult VST3_METHOD setParamNormalized(ParamID id, ParamValue value) override;
    tresult VST3_METHOD setComponentHandler(IComponentHandler* handler) override;
    IPlugView* VST3_METHOD createView(FIDString /*name*/) override { return nullptr; }

    // IProcessContextRequirements: the effect reads no time information.
    uint32 VST3_METHOD getProcessContextRequirements() override { return 0; }

private:
    friend ObjectBase;
    Vst3Plugin() = default;
    ~Vst3Plugin() { setComponentHandler(nullptr); }

    // Loads a state from the stream's current position; nothing changes
    // unless the whole state is read and accepted.
    tresult loadState(IBStream* state) noexcept;

    PluginCore core;
    IComponentHandler* handler = nullptr; // one reference held
};

} // namespace morvanta::vst3
