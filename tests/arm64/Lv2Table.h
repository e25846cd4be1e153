// Long streams through the LV2 bundle's descriptor, for comparing two builds
// on different processors as the VST 2.x stream table does: the binary
// loaded as a host loads it, lv2_descriptor asked for the plug-in, and every
// later call (instantiate, connect_port, activate, run, deactivate, cleanup)
// made through the descriptor and the guard.
//
// Port values: the description's defaults, each port at its minimum and
// maximum, random values in every range, values beyond both ends, a factor
// of 0 and a NaN; both paths, several rates, blocks of every length up to
// 4096 frames, buffers apart and in place, the control ports changed half
// way and the instance deactivated and activated at three quarters. Each
// channel's output is observed as the VST 2.x streams' are.
#pragma once

#include "Observations.h"
#include "Scenario.h"

// False, with nothing observed, when binary has no lv2_descriptor.
bool runLv2StreamTable(const char* binary, CallGuard& guard, Observations& out);
