// morvanta-vst3-bench: the VST3 module through its factory against the VST
// 2.x library through its entry point, both driven as hosts drive them, in
// 512-frame blocks of noise on each path:
//   - the VST3 module against the VST 2.x effect, no parameter changes;
//   - a point of parameter 0 every 64 and every 16 frames against the VST
//     2.x effect's blocks split there (BenchedEffect's ramp, which is what
//     the points mean), and the points every 16 frames against none.
// Runs alternate between the two of a pair; each ratio is the median of the
// per-run ratios, with half their interquartile range.
//
//     morvanta-vst3-bench [--quick] Morvanta.vst3 Morvanta.so
#include "BenchSignals.h"
#include "BenchedEffect.h"
#include "ChannelBuffers.h"
#include "Machine.h"
#include "PairedRuns.h"
#include "Vst3BenchedPlugin.h"

#include "vst2/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace morvanta;

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlock = 512;

int bench(const std::string& bundlePath, const std::string& vstPath, bool quick)
{
    const int runs = quick ? 5 : 15;
    const double secondsPerRun = quick ? 0.005 : 0.03;
    const Vst3Module module(bundlePath);
    if (!module.loaded() || !module.factory()) {
        std::fprintf(stderr, "morvanta-vst3-bench: %s is no VST3 bundle\n", bundlePath.c_str());
        return 1;
    }
    const vst2::PluginLibrary vst(vstPath);
    const Material noise = noiseMaterial(0.5f, 1 << 16);

    const std::vector<int> cpus = machine::allowedCpus();
    const int pinned = machine::cpusByIdleness(cpus).front();
    if (!machine::pinToCpu(pinned))
        std::fprintf(stderr, "morvanta-vst3-bench: could not pin to CPU %d; the figures may move more\n", pinned);
    std::printf("VST3 beside VST 2.x: %s, CPU %d at %.2f GHz, load %s\n", machine::processorName().c_str(), pinned,
                machine::clockGigahertz(), machine::loadAverage().c_str());
    std::printf("%d-frame blocks of noise at %.0f Hz; ns per frame and ratios: median ± half the IQR of %d runs\n\n",
                kBlock, static_cast<double>(kSampleRate), runs);

    for (bool oversampled : {false, true}) {
        const char* path = oversampled ? "oversampled" : "direct";
        ChannelBuffers buffers(2, 2, kBlock);
        Vst3BenchedPlugin plain(module, oversampled, kSampleRate, kBlock, 0);
        Feed vstFeed(noise), plainFeed(noise);
        BenchedEffect effect(vst);
        effect.selectPath(oversampled ? Path::oversampled : Path::direct);
        effect.start(kSampleRate, kBlock);
        const Runner vstRun = [&](long frames) { effect.run(buffers, vstFeed, frames, kBlock); };
        const Runner plainRun = [&](long frames) { plain.run(buffers, plainFeed, frames); };
        printPairRow(path, "no parameter changes", "VST3", "VST 2.x",
                     measurePair(plainRun, vstRun, kBlock, runs, secondsPerRun));

        for (int every : {64, 16}) {
            Vst3BenchedPlugin points(module, oversampled, kSampleRate, kBlock, every);
            BenchedEffect split(vst);
            split.selectPath(oversampled ? Path::oversampled : Path::direct);
            split.start(kSampleRate, kBlock);
            Feed pointFeed(noise), splitFeed(noise);
            const Runner pointRun = [&](long frames) { points.run(buffers, pointFeed, frames); };
            const Runner splitRun = [&](long frames) { split.run(buffers, splitFeed, frames, kBlock, every); };
            const std::string what = "parameter 0 every " + std::to_string(every) + " frames";
            printPairRow(path, what.c_str(), "VST3", "VST 2.x",
                         measurePair(pointRun, splitRun, kBlock, runs, secondsPerRun));
            if (every == 16)
                printPairRow(path, "VST3, a point every 16 frames vs none", "points", "none",
                             measurePair(pointRun, plainRun, kBlock, runs, secondsPerRun));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            files.emplace_back(argv[i]);
    }
    if (files.size() != 2) {
        std::fputs("usage: morvanta-vst3-bench [--quick] Morvanta.vst3 Morvanta.so\n", stderr);
        return 2;
    }
    try {
        return bench(files[0], files[1], quick);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvanta-vst3-bench: %s\n", e.what());
        return 1;
    }
}
