// One instance of the built VST3 module, driven as Ardour drives it: made by
// the factory, initialized as component and again as controller, given a
// component handler; set up with a sample rate, both buses active and
// stereo, switched on and processing; and at the end switched off,
// terminated twice and released. Every call goes through the interfaces.
#pragma once

#include "HostContext.h"
#include "MemoryStream.h"
#include "ProcessCall.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <cstdint>
#include <string>
#include <vector>

// The module this tree builds, loaded once for a test binary
// (Vst3Fixture.cpp).
const Vst3Module& builtModule();

// The effect's class ID as the factory of builtModule() gives it.
const vst3::Uid& effectClassId();

// The ID of a module's first class; all zeros when there is none.
vst3::Uid firstClassId(const Vst3Module& module);

class Vst3Effect {
public:
    // Made and initialized, not yet set up.
    explicit Vst3Effect(const Vst3Module& module = builtModule(), const vst3::Uid& classId = effectClassId());
    ~Vst3Effect();
    Vst3Effect(const Vst3Effect&) = delete;
    Vst3Effect& operator=(const Vst3Effect&) = delete;

    bool created() const { return instance.created(); }

    // setupProcessing at this rate and sample size, the buses, setActive(1),
    // setProcessing(1); the result of setupProcessing.
    vst3::tresult start(double rate = 44100.0, vst3::int32 mode = vst3::kRealtime,
                        vst3::int32 sampleSize = vst3::kSample32);

    // One process call over these buffers (any may be null).
    vst3::tresult process(const float* const inputs[2], float* const outputs[2], int frames,
                          vst3::IParameterChanges* changes = nullptr, vst3::int32 mode = vst3::kRealtime);
    // The same with 64-bit samples.
    vst3::tresult process(const double* const inputs[2], double* const outputs[2], int frames,
                          vst3::IParameterChanges* changes = nullptr);
    // The same, left and right given one by one.
    vst3::tresult process(const float* left, const float* right, float* outLeft, float* outRight, int frames,
                          vst3::IParameterChanges* changes = nullptr);

    // The state through getState; empty when it fails.
    std::vector<std::uint8_t> state();
    // setState with these bytes.
    vst3::tresult setState(const std::vector<std::uint8_t>& bytes);

    // The normalized value of every parameter.
    std::vector<double> values();
    // The display text of parameter id at a normalized value, as ASCII.
    std::string text(vst3::ParamID id, double normalized);

    vst3::IComponent* component() const { return instance.component; }
    vst3::IAudioProcessor* processor() const { return instance.processor; }
    vst3::IEditController* controller() const { return instance.controller; }

    HostApplication host;
    ComponentHandler handler;
    ProcessCall call;

private:
    Vst3Instance instance;
    bool started = false;
};

// UTF-16 text to ASCII and back, for the interface's String128.
std::string ascii(const vst3::TChar* text);
std::u16string utf16(const std::string& text);
