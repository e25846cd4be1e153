// The calls the Windows check makes on Morvanta.clap, the same on every
// platform: the entry, the descriptor and the parameter infos, the worked
// examples, blocks with value events on both paths, 64-bit buffers, the
// texts and their reading, the state, the sample rates activate takes, and
// the output's decay through the subnormal range. It speaks only through
// clap_entry and what it hands out (hosting/clap), every call made through
// the caller, and feeds the plug-in nothing that depends on the platform's
// maths library.
#pragma once

#include "Observations.h"

#include "PluginCaller.h"

#include <string>

// Loads the file, initialises it, makes every instance it needs and
// returns what it saw; "clap-load/..." says so when the file does not load.
Observations runClapScenario(const std::string& path, PluginCaller& caller);
