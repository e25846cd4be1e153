/*
 * Drives one VST3 instance through its whole life for timing. The constructor takes the module's
 * first class, brings the instance up to processing and builds the parameter changes in advance.
 * run() then only pulls input, picks the next prepared changes and calls process. The destructor
 * undoes the start-up steps in reverse.
 */
#include "Vst3BenchedPlugin.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace morvanta {

namespace {

vst3::Uid firstClass(const Vst3Module& module)
{
    // Stays all zero when there is no factory or the class info cannot be read; the constructor
    // then relies on created() to catch it.
    vst3::Uid uid{};
    vst3::PClassInfo info{};
    if (module.factory() && module.factory()->getClassInfo(0, &info) == vst3::kResultOk)
        std::memcpy(uid.bytes, info.cid, 16);
    return uid;
}

} // namespace

Vst3BenchedPlugin::Vst3BenchedPlugin(const Vst3Module& module, bool oversampled, float sampleRate, int block,
                                     int pointEvery)
    : instance(module, firstClass(module)), block(block)
{
    if (!instance.created())
        throw std::runtime_error("no VST3 instance from the module");
    instance.component->initialize(&host);
    instance.controller->initialize(&host);
    instance.controller->setComponentHandler(&handler);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, block, sampleRate};
    if (instance.processor->setupProcessing(&setup) != vst3::kResultOk || instance.component->setActive(1) != vst3::kResultOk)
        throw std::runtime_error("the VST3 instance did not start");
    instance.processor->setProcessing(1);
    // The single object is its own controller: the switch reaches the audio.
    instance.controller->setParamNormalized(5, oversampled ? 1.0 : 0.0);

    int step = 0;
    for (int b = 0; pointEvery > 0 && b < kRampSteps; ++b) {
        ParameterChanges& changes = blockChanges.emplace_back();
        for (int at = 0; at < block; at += pointEvery) {
            // Stepping first makes the opening point 0.3 + 0.4 * 1/64 = 0.30625. step carries over
            // between blocks: 512 frames with a point every 16 give 32 points, so 64 blocks make
            // 2048, a multiple of 64, and the cycle joins up.
            step = (step + 1) % kRampSteps;
            // The VST 2.x ramp's float, which as a normalized value is the raw one.
            const float value = 0.3f + 0.4f * static_cast<float>(step) / kRampSteps;
            changes.add(0, at, value);
        }
    }
}

Vst3BenchedPlugin::~Vst3BenchedPlugin()
{
    instance.processor->setProcessing(0);
    instance.component->setActive(0);
    instance.controller->setComponentHandler(nullptr);
    instance.controller->terminate();
    instance.component->terminate();
}

void Vst3BenchedPlugin::run(ChannelBuffers& buffers, Feed& feed, long frames)
{
    const float* in[2] = {nullptr, nullptr};
    // Whole blocks only: 1000 frames at a block of 512 make two calls, 1024 frames.
    for (long done = 0; done < frames; done += block) {
        feed.next(static_cast<std::size_t>(block), in[0], in[1]);
        ParameterChanges* changes = blockChanges.empty() ? nullptr : &blockChanges[nextBlock];
        float* out[2] = {buffers.outputs()[0], buffers.outputs()[1]};
        instance.processor->process(&call.prepare(in, out, block, changes));
        if (changes)
            nextBlock = (nextBlock + 1) % blockChanges.size();
    }
}

} // namespace morvanta
