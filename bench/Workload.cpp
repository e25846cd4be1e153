/*
 * Prepares one effect instance for a signal and times it over whole blocks. The constructor
 * selects the path, starts the instance and runs the signal's lead-in; create turns an unavailable
 * path into null. framesForSeconds then sizes a run by way of timedRun, which for silence after
 * loud repeats the burst and the settling time before its clock starts.
 */
#include "Workload.h"

#include "Machine.h"

#include <algorithm>

namespace morvanta {

std::unique_ptr<Workload> Workload::create(const vst2::PluginLibrary& library, Path path, Signal signal,
                                           int block, const BenchMaterial& material, const Settings& settings,
                                           int changeEvery)
{
    auto workload = std::make_unique<Workload>(library, path, signal, block, material, settings, changeEvery);
    return workload->available ? std::move(workload) : nullptr;
}

Workload::Workload(const vst2::PluginLibrary& library, Path path, Signal signal, int block,
                   const BenchMaterial& material, const Settings& settings, int changeEvery)
    : instance(library), channels(instance.numInputs(), instance.numOutputs(), block), signal(signal), block(block),
      changeEvery(changeEvery),
      feed(signal == Signal::music   ? material.music
           : signal == Signal::noise ? material.noise
                                     : material.silence),
      loud(material.loud), silence(material.silence)
{
    available = instance.selectPath(path);
    if (!available)
        return;
    instance.start(kSampleRate, block);
    switch (signal) {
    case Signal::noise:
    case Signal::music:
        instance.run(channels, feed, framesOf(0.1), block, changeEvery);
        break;
    case Signal::silenceAfterLoud:
        instance.run(channels, loud, framesOf(kLoudSeconds), block);
        // Output that does not settle leaves settle negative, yet timed runs still get the full
        // limit as lead-in: 441000 frames, rounded up to 441344 at a block of 512.
        settleFrames = silenceUntilQuiet();
        if (settleFrames >= 0)
            settle = static_cast<double>(settleFrames) / kSampleRate;
        else
            settleFrames = framesOf(kMaxSettleSeconds);
        break;
    case Signal::longSilence:
        loudThenSilence(framesOf(settings.longSilenceSeconds));
        break;
    }
}

long Workload::wholeBlocks(long frames) const
{
    const long blocks = (frames + block - 1) / block;
    return (blocks < 1 ? 1 : blocks) * block;
}

long Workload::framesForSeconds(double seconds)
{
    constexpr long kProbeFrames = 8192;
    constexpr double kMaxFrames = 1 << 28;
    const long probe = wholeBlocks(kProbeFrames);
    // The floor avoids a division by zero, and the cap applies before the cast to long. A probe of
    // 8192 frames in 1 ms and a target of 20 ms give 163840 frames.
    const double probeSeconds = std::max(timedRun(probe), 1e-9);
    return wholeBlocks(static_cast<long>(std::min(kMaxFrames, seconds / probeSeconds * static_cast<double>(probe))));
}

void Workload::loudThenSilence(long silentFrames)
{
    instance.run(channels, loud, framesOf(kLoudSeconds), block);
    instance.run(channels, silence, silentFrames, block);
}

long Workload::silenceUntilQuiet()
{
    const long limit = framesOf(kMaxSettleSeconds);
    long quiet = 0;
    for (long done = 0; done < limit;) {
        instance.run(channels, silence, block, block);
        done += block;
        // One normal block restarts the count. Blocks of 64 frames need four quiet ones in a row,
        // blocks of 512 just one; the returned count includes this stretch.
        quiet = lastOutputKind() == OutputKind::normal ? 0 : quiet + block;
        if (quiet >= kQuietFrames)
            return done;
    }
    return -1;
}

double Workload::timedRun(long frames)
{
    if (signal == Signal::silenceAfterLoud)
        loudThenSilence(settleFrames);
    const auto start = machine::Clock::now();
    instance.run(channels, feed, wholeBlocks(frames), block, changeEvery);
    return machine::secondsSince(start);
}

} // namespace morvanta
