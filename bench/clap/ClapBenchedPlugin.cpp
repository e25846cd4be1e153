/*
 * Builds every event list in the constructor, so that run only picks lists and passes pointers to
 * the instance. nextBlock outlives a run, so the next one carries on with the ramp where the last
 * stopped.
 */
#include "ClapBenchedPlugin.h"

#include <stdexcept>

namespace morvanta {

ClapBenchedPlugin::ClapBenchedPlugin(const ClapLibrary& library, bool oversampled, float sampleRate, int block,
                                     int eventEvery)
    : host("morvanta-clap-bench"), instance(library, host), block(block)
{
    if (!instance.created() || !instance.init())
        throw std::runtime_error(library.path() + ": no CLAP plug-in instance");
    // Parameter 5 selects the path and is flushed before activation, so processing starts on it.
    InputEventList settings;
    settings.add(parameterEvent(0, 5, oversampled ? 1.0 : 0.0));
    instance.flush(settings);
    if (!instance.activate(sampleRate, 1, static_cast<std::uint32_t>(block)) || !instance.startProcessing())
        throw std::runtime_error(library.path() + ": the CLAP instance did not start");

    int step = 0;
    blockEvents.resize(eventEvery > 0 ? kRampSteps : 1);
    for (InputEventList& events : blockEvents) {
        for (int at = 0; eventEvery > 0 && at < block; at += eventEvery) {
            // step carries over from block to block. With 512 frames and an event every 16, a
            // block advances it by 32, and 64 blocks by 2048, a multiple of 64, so the lists
            // repeat without a jump. The first value is 0.30625.
            step = (step + 1) % kRampSteps;
            const float value = 0.3f + 0.4f * static_cast<float>(step) / kRampSteps;
            events.add(parameterEvent(static_cast<std::uint32_t>(at), 0, value));
        }
    }
}

void ClapBenchedPlugin::run(ChannelBuffers& buffers, Feed& feed, long frames)
{
    const float* left = nullptr;
    const float* right = nullptr;
    for (long done = 0; done < frames; done += block) {
        feed.next(static_cast<std::size_t>(block), left, right);
        instance.processStereo(left, right, buffers.outputs()[0], buffers.outputs()[1],
                               static_cast<std::uint32_t>(block), &blockEvents[nextBlock]);
        // Without events there is one empty list, and the index stays at 0.
        nextBlock = (nextBlock + 1) % blockEvents.size();
    }
}

} // namespace morvanta
