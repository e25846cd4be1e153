// The calls the VST3 Windows check makes on a module, the same on every
// platform: the factory's descriptions, the worked examples, audio in
// several block lengths in place and apart on both paths, parameter points
// inside blocks, parameter texts and their reading back, and the state. It
// speaks only through the module's exports and interfaces, and feeds the
// effect nothing that depends on the platform's maths library.
#pragma once

#include "Observations.h"
#include "PluginCaller.h"
#include "Vst3Module.h"

// Every call into the module goes through caller: directly on Linux; the
// Windows host makes it in a host's floating-point mode and checks that the
// module left that mode so.
Observations runVst3Scenario(const Vst3Module& module, PluginCaller& caller);
