/*
 * Drives the effect directly to get the samples a render is compared with. It sets rate and block
 * size, switches the effect on, applies the settings, processes block by block and switches it
 * off; the settings come after switching on, and that order must be kept.
 */
#include "InProcessRender.h"

#include <algorithm>

std::vector<float> renderInProcess(const vst2::PluginLibrary& library, const Audio& input, int blockSize,
                                   const std::vector<IndexedSetting>& settings)
{
    const std::vector<float> left = input.channel(0);
    // For mono this is channel 0 again; an input of more than two channels gives its first and
    // last.
    const std::vector<float> right = input.channel(input.channels - 1);
    const std::size_t frames = input.frames();

    vst2::HostedEffect effect(library);
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(input.sampleRate));
    effect.dispatch(effSetBlockSize, 0, blockSize);
    effect.dispatch(effMainsChanged, 0, 1);
    for (const IndexedSetting& setting : settings)
        effect.setParameter(setting.index, setting.value);

    std::vector<float> outLeft(frames), outRight(frames);
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(blockSize)) {
        // The last block may be shorter: 1000 frames in blocks of 64 are 15 full blocks and one of
        // 40.
        const auto count = static_cast<VstInt32>(std::min<std::size_t>(blockSize, frames - start));
        effect.processStereo(true, left.data() + start, right.data() + start, outLeft.data() + start,
                             outRight.data() + start, count);
    }
    effect.dispatch(effMainsChanged, 0, 0);
    return interleaved(input.sampleRate, {outLeft, outRight}).samples;
}
