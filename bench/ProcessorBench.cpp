// Speed of the signal path per block, on both paths, and on silence after
// loud input, where decaying filter states turn subnormal.
#include "dsp/ChannelProcessor.h"
#include "dsp/FloatingPointMode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Two sines with amplitudes 0.8 and 0.1, so no sample exceeds 0.9 in magnitude. The phase starts
// at zero on each call.
std::vector<float> music(std::size_t n)
{
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = 0.8f * std::sin(0.031f * static_cast<float>(i)) + 0.1f * std::sin(0.7f * static_cast<float>(i));
    return samples;
}

// The block length comes from the benchmark's Arg. The processor outlives the warm-up, so the
// timed loop starts from the states the warm-up left; without a warm-up it starts from a new
// processor.
void processBlocks(benchmark::State& state, float oversample, bool silenceAfterLoud)
{
    const int block = static_cast<int>(state.range(0));
    ChannelProcessor processor;
    ProgramRecord record;
    record.setValue(kOversample, oversample);
    record.setValue(kDrive, 0.6f);
    const ScopedFloatingPointMode mode;
    std::vector<float> input = music(static_cast<std::size_t>(block));
    std::vector<float> output(input.size());
    // At 512 frames the loud part is 102400 samples, about 2.3 s, and the silence 10.24 million,
    // about 232 s. The input stays zero for the timed loop.
    if (silenceAfterLoud) {
        for (int i = 0; i < 200; ++i)
            processor.processBlock(true, input.data(), output.data(), block, record, 44100.0f);
        std::fill(input.begin(), input.end(), 0.0f);
        // Long enough for the states to decay into the subnormal range.
        for (int i = 0; i < 20000; ++i)
            processor.processBlock(true, input.data(), output.data(), block, record, 44100.0f);
    }
    for (auto _ : state) {
        processor.processBlock(true, input.data(), output.data(), block, record, 44100.0f);
        // Keeps the compiler from dropping the processing because nothing reads its output.
        benchmark::DoNotOptimize(output.data());
    }
    // Counts frames rather than blocks, so rates compare across block lengths.
    state.SetItemsProcessed(state.iterations() * block);
    // Reads 1 if the tracker's output is subnormal after the last timed block, otherwise 0.
    state.counters["subnormal"] = std::fpclassify(processor.dcTracker.output()) == FP_SUBNORMAL;
}

void DirectPath(benchmark::State& state) { processBlocks(state, 0.0f, false); }
void OversampledPath(benchmark::State& state) { processBlocks(state, 1.0f, false); }
void DirectPathSilenceAfterLoud(benchmark::State& state) { processBlocks(state, 0.0f, true); }
void OversampledPathSilenceAfterLoud(benchmark::State& state) { processBlocks(state, 1.0f, true); }

} // namespace

BENCHMARK(DirectPath)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(OversampledPath)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(DirectPathSilenceAfterLoud)->Arg(512);
BENCHMARK(OversampledPathSilenceAfterLoud)->Arg(512);

BENCHMARK_MAIN();
