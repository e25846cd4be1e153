// What the renderer should write, computed here: the same samples pushed
// through the same library in this process, in the same call order and
// block sizes.
#pragma once

#include "AudioFiles.h"
#include "vst2/HostedEffect.h"

#include <vector>

struct IndexedSetting {
    int index;
    float value;
};

// Interleaved stereo; a mono input feeds both of the effect's inputs.
std::vector<float> renderInProcess(const vst2::PluginLibrary& library, const Audio& input, int blockSize,
                                   const std::vector<IndexedSetting>& settings = {});
