// One effect instance set up for one row of the table: a path, a signal and
// a block length, with everything the signal needs before it is timed.
//
// - noise, music: the material, block after block, going on from run to run;
// - silence after loud: every run starts afresh with half a second of
//   full-scale noise and then as much silence as the effect's output took,
//   after the first loud burst, to fall below 2^-126 (subnormal or zero) for
//   a stretch of kQuietFrames; only the silence after that is timed;
// - long silence: once, full-scale noise and then a long stretch of silence
//   (Settings::longSilenceSeconds); the runs go on in silence.
#pragma once

#include "BenchSignals.h"
#include "BenchedEffect.h"

#include <memory>

namespace morvanta {

enum class Signal { noise, music, silenceAfterLoud, longSilence };

struct BenchMaterial {
    Material noise = noiseMaterial(0.5f, 1 << 16);
    Material music = musicMaterial();
    Material loud = noiseMaterial(1.0f, 1 << 15);
    Material silence = silenceMaterial();
};

struct Settings {
    int runs = 11;
    double secondsPerRun = 0.02;
    double longSilenceSeconds = 30.0;
};

class Workload {
public:
    static constexpr float kSampleRate = 44100.0f;
    static constexpr double kLoudSeconds = 0.5;
    static constexpr long kQuietFrames = 256;
    static constexpr double kMaxSettleSeconds = 10.0;

    // Null when the path is not there (oversampling on an effect other
    // than Morvanta).
    // changeEvery: see BenchedEffect::run.
    static std::unique_ptr<Workload> create(const vst2::PluginLibrary& library, Path path, Signal signal,
                                            int block, const BenchMaterial& material, const Settings& settings,
                                            int changeEvery = 0);

    // Runs at least frames frames, a whole number of blocks, and returns the
    // seconds they took; what the signal needs beforehand is not timed.
    double timedRun(long frames);

    // Frames rounded up to a whole number of blocks, at least one.
    long wholeBlocks(long frames) const;

    // Times a short run and returns the frames, a whole number of blocks,
    // that a run of about seconds takes.
    long framesForSeconds(double seconds);

    BenchedEffect& effect() { return instance; }
    const ChannelBuffers& buffers() const { return channels; }
    // What the output of the last block was.
    OutputKind lastOutputKind() const { return channels.outputKind(block); }
    // Seconds of silence after loud input before the output fell below
    // 2^-126; negative when it did not within kMaxSettleSeconds, or for
    // other signals.
    double settleSeconds() const { return settle; }

    Workload(const vst2::PluginLibrary& library, Path path, Signal signal, int block,
             const BenchMaterial& material, const Settings& settings, int changeEvery);

private:
    long framesOf(double seconds) const { return wholeBlocks(static_cast<long>(seconds * kSampleRate)); }
    void loudThenSilence(long silentFrames);
    // Silence until the output has been quiet for kQuietFrames; the silent
    // frames processed, or -1 at kMaxSettleSeconds.
    long silenceUntilQuiet();

    BenchedEffect instance;
    ChannelBuffers channels;
    Signal signal;
    int block;
    int changeEvery;
    Feed feed;
    Feed loud;
    Feed silence;
    bool available = false;
    long settleFrames = 0;
    double settle = -1.0;
};

} // namespace morvanta
