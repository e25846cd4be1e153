// The calls the VST3 Windows check makes on a module, the same on every
// platform: the factory's descriptions, the worked examples, audio in
// several block lengths in place and apart on both paths, parameter points
// inside blocks, parameter texts and their reading back, and the state. It
// speaks only through the module's exports and interfaces, and feeds the
// effect nothing that depends on the platform's maths library.
#pragma once

#include "Observations.h"
#include "Vst3Module.h"

// What the host does around each call into the effect: nothing here; the
// Windows host sets its floating-point mode for the call and checks that
// the effect left it so.
class Vst3CallGuard {
public:
    virtual ~Vst3CallGuard() = default;
    virtual void before() {}
    virtual void after() {}
};

Observations runVst3Scenario(const Vst3Module& module, Vst3CallGuard& guard);
