/*
 * Reads the presets and resolves the parameter names once, then replays the stored results on any
 * further chain. Presets come before settings, so a --set value has the last word over a preset.
 */
#include "ChainSetup.h"

#include "EffectChain.h"
#include "EffectPresets.h"
#include "PresetFiles.h"
#include "RenderOptions.h"

namespace morvanta {

ChainSetup::ChainSetup(const RenderOptions& options, EffectChain& first)
{
    // For a preset, target.rest is the file's path.
    for (const EffectTarget& target : options.presets)
        presets.push_back({target.effect, target.rest, readPresetFile(target.rest)});
    loadPresets(first);
    // Keeps the index that resolve() returns, so applySettings() needs no names.
    for (const ParameterSetting& setting : options.settings)
        settings.push_back({setting.target.effect, setting.resolve(first[setting.target.effect]), setting.value});
    applySettings(first);
}

void ChainSetup::loadPresets(EffectChain& chain) const
{
    for (const PresetLoad& load : presets)
        loadPreset(chain[load.effect], load.preset, load.path);
}

void ChainSetup::applySettings(EffectChain& chain) const
{
    for (const Setting& setting : settings)
        chain[setting.effect].setParameter(setting.index, setting.value);
}

} // namespace morvanta
