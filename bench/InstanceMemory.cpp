#include "InstanceMemory.h"

#include "BenchedEffect.h"
#include "support/AllocationCounter.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#if !defined(_WIN32)
#include <malloc.h>
#include <unistd.h>
#endif

namespace morvanta {

namespace {

// A whole oversampling chunk and more, so that the work buffers are touched.
constexpr int kBlock = 4096;

// The process's resident set in bytes, from /proc/self/statm.
std::optional<double> residentBytes()
{
#if defined(_WIN32)
    return std::nullopt;
#else
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return std::nullopt;
    long size = 0, resident = 0;
    const bool read = std::fscanf(file, "%ld %ld", &size, &resident) == 2;
    std::fclose(file);
    if (!read)
        return std::nullopt;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
#endif
}

// Starts effect and runs one block of silence on each path it has.
void exercise(BenchedEffect& effect, ChannelBuffers& buffers, const float* silence)
{
    effect.start(44100.0f, kBlock);
    for (Path path : {Path::direct, Path::oversampled})
        if (effect.selectPath(path))
            effect.process(buffers, silence, silence, kBlock);
}

} // namespace

MemoryResult measureInstanceMemory(const vst2::PluginLibrary& library)
{
    MemoryResult result;
    const std::vector<float> silence(kBlock, 0.0f);

    if (AllocationCounter::available()) {
        result.heapCounted = true;
        const AllocationCounter counter;
        {
            BenchedEffect effect(library);
            std::optional<ChannelBuffers> buffers;
            {
                const AllocationCounter::Pause hostBuffers;
                buffers.emplace(effect.numInputs(), effect.numOutputs(), kBlock);
            }
            exercise(effect, *buffers, silence.data());
            result.heapBlocks = counter.liveBlocks();
            result.heapBytes = counter.liveBytes();
            const AllocationCounter::Pause hostBuffers;
            buffers.reset();
        }
        result.leftAfterClose = counter.liveBlocks();
    }

    // The first instance and the host's buffers outside the measurement;
    // all the instances share the buffers, since they run one at a time.
    std::vector<std::unique_ptr<BenchedEffect>> effects;
    effects.reserve(kInstances + 1);
    effects.push_back(std::make_unique<BenchedEffect>(library));
    ChannelBuffers buffers(effects[0]->numInputs(), effects[0]->numOutputs(), kBlock);
    exercise(*effects[0], buffers, silence.data());
#if !defined(_WIN32)
    // Heap pages freed earlier (other instances, other libraries) would
    // otherwise be taken again without growing the resident set.
    malloc_trim(0);
#endif
    const std::optional<double> before = residentBytes();
    for (int i = 0; i < kInstances; ++i) {
        effects.push_back(std::make_unique<BenchedEffect>(library));
        exercise(*effects.back(), buffers, silence.data());
    }
    const std::optional<double> after = residentBytes();
    if (before && after) {
        result.residentMeasured = true;
        result.residentBytesPerInstance = (*after - *before) / kInstances;
    }
    return result;
}

} // namespace morvanta
