// What the CLAP tests share: the built Morvanta.clap loaded as a host loads
// it, an instance started on it, test material, and the VST 2.x effect
// (Morvanta.so through its entry point) as the reference every render is
// compared with.
#pragma once

#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"
#include "clap/ClapStreams.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/SplitBlocks.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

inline const char* builtClapPath() { return MORVANTA_CLAP_PATH; }

constexpr int kParameterCount = 6;
constexpr int kSwitch = 5;

// The value a CLAP host sends for a raw value: the raw value itself, the
// switch's 0 or 1.
inline double clapValueOf(int index, float raw)
{
    if (index == kSwitch)
        return raw < 0.5f ? 0.0 : 1.0;
    return static_cast<double>(raw);
}

// The file loaded and initialised, an instance made by a host of its own and
// initialised, and unless told otherwise activated at rate and processing.
// Each plug-in holds the file as a host does, so that a test which ends
// leaves it deinitialised and unloaded.
struct ClapPlugin {
    explicit ClapPlugin(double rate = 48000.0, bool start = true, ClapHost::Offers offers = ClapHost::Offers::params,
                        PluginCaller& caller = PluginCaller::direct())
        : library(builtClapPath(), caller), initialised(library.init()), host("morvanta-clap-test", offers),
          instance(library, host)
    {
        if (!initialised || !instance.created() || !instance.init())
            throw std::runtime_error("no plug-in instance");
        if (start && (!instance.activate(rate, 1, 8192) || !instance.startProcessing()))
            throw std::runtime_error("the instance did not start");
    }
    ClapInstance* operator->() { return &instance; }

    // Parameter value events at time 0, as raw values.
    void flushRaw(const std::vector<std::pair<int, float>>& settings)
    {
        InputEventList events;
        for (const auto& [index, raw] : settings)
            events.add(parameterEvent(0, static_cast<std::uint32_t>(index), clapValueOf(index, raw)));
        instance.flush(events);
    }

    ClapLibrary library;
    bool initialised;
    ClapHost host;
    ClapInstance instance;
};

struct Stereo {
    std::vector<float> left, right;

    static Stereo silence(std::size_t frames) { return {std::vector<float>(frames), std::vector<float>(frames)}; }
    static Stereo filled(std::size_t frames, float value)
    {
        return {std::vector<float>(frames, value), std::vector<float>(frames, value)};
    }
    static Stereo noise(std::size_t frames, unsigned seed, float amplitude = 1.0f)
    {
        return {::noise(frames, seed, amplitude), ::noise(frames, seed + 1, 0.4f * amplitude)};
    }
    std::size_t frames() const { return left.size(); }
};

inline bool sameBits(const Stereo& a, const Stereo& b)
{
    return sameSamples(a.left, b.left) && sameSamples(a.right, b.right);
}

// A raw value change at a frame of a block, as a VST 2.x host makes it by
// splitting the block there.
struct RawChange {
    int frame;
    int index;
    float raw;
};

struct Block {
    int frames;
    std::vector<RawChange> changes;
};

inline std::vector<Block> evenBlocks(int total, int length, const std::vector<RawChange>& changes = {})
{
    std::vector<Block> blocks;
    for (int done = 0; done < total; done += length)
        blocks.push_back({std::min(length, total - done), changes});
    return blocks;
}

// The VST 2.x effect at rate with the raw values given, switched on, then
// each block processed with its changes: the block is split at each
// change's frame (clamped into the block and to no earlier than the change
// before; a frame past the end applies after the block) and setParameter is
// called between the pieces.
inline Stereo vstRender(float rate, const std::vector<std::pair<int, float>>& settings, const Stereo& in,
                        const std::vector<Block>& blocks)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.setSampleRate(rate);
    effect.setMainsOn(true);
    for (const auto& [index, raw] : settings)
        effect.setParameter(index, raw);
    Stereo out = Stereo::silence(in.frames());
    processSplitBlocks(effect, in.left.data(), in.right.data(), out.left.data(), out.right.data(), blocks,
                       &RawChange::frame, &RawChange::raw);
    return out;
}

// The same through a CLAP instance that is active and processing: the raw
// values flushed first, then each block in one process call whose changes
// are parameter value events (value clapValueOf) at their frames, in the
// order given. In place: the host's input buffers are the output buffers.
inline Stereo clapRender(ClapPlugin& plugin, const std::vector<std::pair<int, float>>& settings, const Stereo& in,
                         const std::vector<Block>& blocks, bool inPlace = false)
{
    plugin.flushRaw(settings);
    Stereo out = inPlace ? in : Stereo::silence(in.frames());
    std::size_t start = 0;
    for (const Block& block : blocks) {
        InputEventList events;
        for (const RawChange& change : block.changes)
            events.add(parameterEvent(static_cast<std::uint32_t>(change.frame),
                                      static_cast<std::uint32_t>(change.index),
                                      clapValueOf(change.index, change.raw)));
        const float* left = inPlace ? out.left.data() + start : in.left.data() + start;
        const float* right = inPlace ? out.right.data() + start : in.right.data() + start;
        plugin->processStereo(left, right, out.left.data() + start, out.right.data() + start,
                              static_cast<std::uint32_t>(block.frames), &events);
        start += static_cast<std::size_t>(block.frames);
    }
    return out;
}

// A fresh instance at rate, rendered.
inline Stereo clapRender(double rate, const std::vector<std::pair<int, float>>& settings, const Stereo& in,
                         const std::vector<Block>& blocks, bool inPlace = false)
{
    ClapPlugin plugin(rate);
    return clapRender(plugin, settings, in, blocks, inPlace);
}
