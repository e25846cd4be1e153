// Speed of the signal path per block as the plug-in formats run it: the
// stereo engine, both channels, on both paths, and on silence after loud
// input, where decaying filter states turn subnormal.
#include "dsp/StereoEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvanta {

namespace {

std::vector<float> music(std::size_t n, float detune)
{
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i);
        samples[i] = 0.8f * std::sin(0.031f * detune * t) + 0.1f * std::sin(0.7f * t);
    }
    return samples;
}

void processBlocks(benchmark::State& state, float oversample, bool silenceAfterLoud)
{
    const int block = static_cast<int>(state.range(0));
    StereoEngine engine;
    engine.setSampleRate(44100.0f);
    engine.setParameter(kOversample, oversample);
    engine.setParameter(kDrive, 0.6f);
    std::vector<float> left = music(static_cast<std::size_t>(block), 1.0f);
    std::vector<float> right = music(static_cast<std::size_t>(block), 1.1f);
    std::vector<float> outLeft(left.size()), outRight(right.size());
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    if (silenceAfterLoud) {
        for (int i = 0; i < 200; ++i)
            engine.process(true, inputs, outputs, block);
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        // Long enough for the states to decay into the subnormal range.
        for (int i = 0; i < 20000; ++i)
            engine.process(true, inputs, outputs, block);
    }
    for (auto _ : state) {
        engine.process(true, inputs, outputs, block);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    // Stereo frames: both channels of one frame count once.
    state.SetItemsProcessed(state.iterations() * block);
    state.counters["subnormal"] = std::fpclassify(outLeft.back()) == FP_SUBNORMAL;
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

} // namespace morvanta

BENCHMARK_MAIN();
