// The calls the Windows check makes on the effect, the same on every
// platform: the record as the entry point returns it, the dispatcher's
// answers and texts, parameter values and display texts over a table of raw
// values, and the audio of both process paths with oversampling off and on.
// It speaks only through the AEffect record, and feeds the effect nothing
// that depends on the platform's maths library.
#pragma once

#include "Observations.h"

#include "vst2/PluginLibrary.h"

// What the host does around each call into the effect: nothing here; the
// Windows host sets its floating-point mode for the call and checks that the
// effect left it so.
class CallGuard {
public:
    virtual ~CallGuard() = default;
    virtual void before() {}
    virtual void after() {}
};

// Creates every effect it needs through entry and returns what it saw.
Observations runScenario(vst2::EntryPoint entry, CallGuard& guard);
