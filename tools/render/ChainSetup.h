// What every chain of a render gets before it runs: the --preset files,
// loaded first, then the --set values, with names resolved once on a
// first chain that checks them all.
#pragma once

#include "presets/Preset.h"

#include <string>
#include <vector>

namespace morvanta {

class EffectChain;
struct RenderOptions;

class ChainSetup {
public:
    // Reads each preset file and loads it into the chain, then resolves and
    // applies each setting: the chain ends up as every later one will be.
    // Throws RenderError for a preset or setting that does not fit.
    ChainSetup(const RenderOptions& options, EffectChain& first);

    // The presets, before the chain is started.
    void loadPresets(EffectChain& chain) const;
    // The settings, once it is started.
    void applySettings(EffectChain& chain) const;

private:
    struct PresetLoad {
        std::size_t effect;
        std::string path;
        Preset preset;
    };
    struct Setting {
        std::size_t effect;
        int index;
        float value;
    };

    std::vector<PresetLoad> presets;
    std::vector<Setting> settings;
};

} // namespace morvanta
