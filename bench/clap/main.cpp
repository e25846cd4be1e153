// morvanta-clap-bench: Morvanta.clap through its CLAP entry against the VST
// 2.x library through its entry point, both driven as hosts drive them, in
// 512-frame blocks of noise on each path:
//   - the CLAP plug-in against the VST 2.x effect, no parameter changes;
//   - a value event of parameter 0 every 16 frames against the VST 2.x
//     effect's blocks split there (BenchedEffect's ramp), and against the
//     same CLAP blocks without events.
// Runs alternate between the two of a pair; each ratio is the median of the
// per-run ratios, with half their interquartile range.
//
//     morvanta-clap-bench [--quick] Morvanta.clap Morvanta.so
#include "BenchSignals.h"
#include "BenchedEffect.h"
#include "ChannelBuffers.h"
#include "ClapBenchedPlugin.h"
#include "Machine.h"
#include "PairedRuns.h"

#include "vst2/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace morvanta;

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlock = 512;
constexpr int kEventEvery = 16;

int bench(const std::string& clapPath, const std::string& vstPath, bool quick)
{
    const int runs = quick ? 5 : 15;
    const double secondsPerRun = quick ? 0.005 : 0.03;
    ClapLibrary clap(clapPath);
    if (!clap.loaded() || !clap.init() || !clap.pluginFactory()) {
        std::fprintf(stderr, "morvanta-clap-bench: %s is no CLAP plug-in file\n", clapPath.c_str());
        return 1;
    }
    const vst2::PluginLibrary vst(vstPath);
    const Material noise = noiseMaterial(0.5f, 1 << 16);

    const std::vector<int> cpus = machine::allowedCpus();
    const int pinned = machine::cpusByIdleness(cpus).front();
    if (!machine::pinToCpu(pinned))
        std::fprintf(stderr, "morvanta-clap-bench: could not pin to CPU %d; the figures may move more\n", pinned);
    std::printf("CLAP beside VST 2.x: %s, CPU %d at %.2f GHz, load %s\n", machine::processorName().c_str(), pinned,
                machine::clockGigahertz(), machine::loadAverage().c_str());
    std::printf("%d-frame blocks of noise at %.0f Hz; ns per frame and ratios: median ± half the IQR of %d runs\n\n",
                kBlock, static_cast<double>(kSampleRate), runs);

    for (bool oversampled : {false, true}) {
        const char* path = oversampled ? "oversampled" : "direct";
        ChannelBuffers vstBuffers(2, 2, kBlock), clapBuffers(2, 2, kBlock), eventBuffers(2, 2, kBlock);
        Feed vstFeed(noise), clapFeed(noise), eventFeed(noise), vstSplitFeed(noise);

        BenchedEffect effect(vst);
        effect.selectPath(oversampled ? Path::oversampled : Path::direct);
        effect.start(kSampleRate, kBlock);
        BenchedEffect split(vst);
        split.selectPath(oversampled ? Path::oversampled : Path::direct);
        split.start(kSampleRate, kBlock);
        ClapBenchedPlugin plain(clap, oversampled, kSampleRate, kBlock, 0);
        ClapBenchedPlugin events(clap, oversampled, kSampleRate, kBlock, kEventEvery);
        ChannelBuffers splitBuffers(2, 2, kBlock);

        const Runner vstRun = [&](long frames) { effect.run(vstBuffers, vstFeed, frames, kBlock); };
        const Runner vstSplitRun = [&](long frames) {
            split.run(splitBuffers, vstSplitFeed, frames, kBlock, kEventEvery);
        };
        const Runner clapRun = [&](long frames) { plain.run(clapBuffers, clapFeed, frames); };
        const Runner eventRun = [&](long frames) { events.run(eventBuffers, eventFeed, frames); };

        printPairRow(path, "no parameter changes", "CLAP", "VST 2.x",
                     measurePair(clapRun, vstRun, kBlock, runs, secondsPerRun));
        printPairRow(path, "parameter 0 every 16 frames", "CLAP", "VST 2.x",
                     measurePair(eventRun, vstSplitRun, kBlock, runs, secondsPerRun));
        printPairRow(path, "CLAP, an event every 16 frames vs none", "events", "none",
                     measurePair(eventRun, clapRun, kBlock, runs, secondsPerRun));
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
        std::fputs("usage: morvanta-clap-bench [--quick] Morvanta.clap Morvanta.so\n", stderr);
        return 2;
    }
    try {
        return bench(files[0], files[1], quick);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvanta-clap-bench: %s\n", e.what());
        return 1;
    }
}
