// One input rendered to its output by a chain of its own, from opening the
// input to renaming the finished output into place.
#pragma once

#include "FilePlan.h"
#include "Render.h"

#include "vst2/Transport.h"

#include <string>
#include <vector>

namespace morvanta {

class ChainSetup;
class EffectLibrary;
class InterruptWatch;
class Progress;

// What every file of a render shares.
struct RenderContext {
    std::vector<const EffectLibrary*> libraries;
    const ChainSetup* setup = nullptr;
    vst2::Transport transport;
    RenderSettings settings;
    Progress* progress = nullptr;
    const InterruptWatch* interrupts = nullptr;
};

// Returns the summary line. Throws RenderError when the file fails (nothing
// is left at its output then) and Interrupted when a signal stops it.
std::string renderFile(const FileJob& job, const RenderContext& context);

} // namespace morvanta
