/*
 * Fills VstTimeInfo from a sample position, the tempo and the time signature.
 */
#include "vst2/Transport.h"

#include <cmath>

namespace morvanta {

namespace vst2 {

namespace {

constexpr VstInt32 kKnownFields = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

} // namespace

VstTimeInfo Transport::stopped(double sampleRate) const
{
    VstTimeInfo info = playing(0, sampleRate);
    // Replaces the flags that playing() set, which drops both playing and changed.
    info.flags = kKnownFields;
    return info;
}

VstTimeInfo Transport::playing(std::int64_t position, double sampleRate) const
{
    VstTimeInfo info{};
    info.samplePos = static_cast<double>(position);
    info.sampleRate = sampleRate;
    info.tempo = bpm;
    // At 48000 Hz and 120 bpm, position 96000 is 2 seconds, or 4 quarters.
    info.ppqPos = info.samplePos / sampleRate * bpm / 60.0;
    // A 6/8 bar lasts 3 quarters, so position 4 lies in the bar starting at 3.
    const double quartersPerBar = signature.numerator * 4.0 / signature.denominator;
    info.barStartPos = std::floor(info.ppqPos / quartersPerBar) * quartersPerBar;
    info.timeSigNumerator = signature.numerator;
    info.timeSigDenominator = signature.denominator;
    info.flags = kVstTransportPlaying | kKnownFields | (position == 0 ? kVstTransportChanged : 0);
    return info;
}

} // namespace vst2

} // namespace morvanta
