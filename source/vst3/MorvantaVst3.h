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
#include "plugin/PluginCore.h"

#include <atomic>

class MorvantaVst3 final : public vst3::IComponent,
                           public vst3::IAudioProcessor,
                           public vst3::IEditController,
                           public vst3::IProcessContextRequirements {
public:
    // A new object with one reference, or null when memory runs out.
    static MorvantaVst3* create() noexcept;

    // FUnknown
    vst3::tresult VST3_METHOD queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 VST3_METHOD addRef() override;
    vst3::uint32 VST3_METHOD release() override;

    // IPluginBase, for both roles
    vst3::tresult VST3_METHOD initialize(vst3::FUnknown* context) override;
    vst3::tresult VST3_METHOD terminate() override;

    // IComponent
    vst3::tresult VST3_METHOD getControllerClassId(vst3::TUID classId) override;
    vst3::tresult VST3_METHOD setIoMode(vst3::IoMode mode) override;
    vst3::int32 VST3_METHOD getBusCount(vst3::MediaType type, vst3::BusDirection direction) override;
    vst3::tresult VST3_METHOD getBusInfo(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                                         vst3::BusInfo* bus) override;
    vst3::tresult VST3_METHOD getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) override;
    vst3::tresult VST3_METHOD activateBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                                          vst3::TBool state) override;
    vst3::tresult VST3_METHOD setActive(vst3::TBool state) override;

    // IComponent and IEditController
    vst3::tresult VST3_METHOD setState(vst3::IBStream* state) override;
    vst3::tresult VST3_METHOD getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult VST3_METHOD setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                 vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult VST3_METHOD getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                                vst3::SpeakerArrangement* arrangement) override;
    vst3::tresult VST3_METHOD canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 VST3_METHOD getLatencySamples() override;
    vst3::tresult VST3_METHOD setupProcessing(vst3::ProcessSetup* setup) override;
    vst3::tresult VST3_METHOD setProcessing(vst3::TBool state) override;
    vst3::tresult VST3_METHOD process(vst3::ProcessData* data) override;
    vst3::uint32 VST3_METHOD getTailSamples() override;

    // IEditController
    vst3::tresult VST3_METHOD setComponentState(vst3::IBStream* state) override;
    vst3::int32 VST3_METHOD getParameterCount() override;
    vst3::tresult VST3_METHOD getParameterInfo(vst3::int32 index, vst3::ParameterInfo* info) override;
    vst3::tresult VST3_METHOD getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalized,
                                                    vst3::TChar* string) override;
    vst3::tresult VST3_METHOD getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                    vst3::ParamValue* normalized) override;
    vst3::ParamValue VST3_METHOD normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue normalized) override;
    vst3::ParamValue VST3_METHOD plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plain) override;
    vst3::ParamValue VST3_METHOD getParamNormalized(vst3::ParamID id) override;
    vst3::tresult VST3_METHOD setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VST3_METHOD setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* VST3_METHOD createView(vst3::FIDString name) override;

    // IProcessContextRequirements
    vst3::uint32 VST3_METHOD getProcessContextRequirements() override;

private:
    MorvantaVst3() = default;
    ~MorvantaVst3() = default;

    // Loads a state from the stream's current position; nothing changes
    // unless the whole state is read and accepted.
    vst3::tresult loadState(vst3::IBStream* state) noexcept;

    PluginCore core;
    std::atomic<vst3::uint32> references{1};
    vst3::IComponentHandler* handler = nullptr; // one reference held
};
