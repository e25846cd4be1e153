/*
 * Turns a meter such as 6/8 and a sample position into the musical time handed to VST effects.
 * Parsing rejects bad meters up front, so the bar arithmetic in playing() can divide by the note
 * value; stopped() builds on playing().
 */
#include "Transport.h"

#include "RenderError.h"

#include <charconv>
#include <cmath>

namespace {

bool parseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Comparing stop with end rejects trailing characters, so "4x" fails.
    return !text.empty() && error == std::errc() && stop == end;
}

constexpr VstInt32 kKnownFields = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

} // namespace

TimeSignature TimeSignature::parse(const std::string& text)
{
    const std::size_t slash = text.find('/');
    TimeSignature signature;
    const bool numbers = slash != std::string::npos && parseNumber(text.substr(0, slash), signature.numerator) &&
                         parseNumber(text.substr(slash + 1), signature.denominator);
    if (!numbers)
        throw UsageError("--time-signature " + text + ": expected N/D, such as 3/4 or 6/8");
    // A power of two shares no bits with its predecessor: 8 & 7 is 0, but 6 & 5 is 4.
    const int d = signature.denominator;
    if (signature.numerator < 1 || signature.numerator > 99 || d < 1 || d > 64 || (d & (d - 1)) != 0)
        throw UsageError("--time-signature " + text +
                         ": the beats per bar must be from 1 to 99 and the note value 1, 2, 4, 8, 16, 32 or 64");
    return signature;
}

VstTimeInfo Transport::stopped(double sampleRate) const
{
    VstTimeInfo info = playing(0, sampleRate);
    // Replaces the playing and changed flags that playing(0) set.
    info.flags = kKnownFields;
    return info;
}

VstTimeInfo Transport::playing(std::int64_t position, double sampleRate) const
{
    VstTimeInfo info{};
    info.samplePos = static_cast<double>(position);
    info.sampleRate = sampleRate;
    info.tempo = bpm;
    info.ppqPos = info.samplePos / sampleRate * bpm / 60.0;
    // In quarter notes: 6/8 gives 3, so position 7 lies in the bar starting at 6.
    const double quartersPerBar = signature.numerator * 4.0 / signature.denominator;
    info.barStartPos = std::floor(info.ppqPos / quartersPerBar) * quartersPerBar;
    info.timeSigNumerator = signature.numerator;
    info.timeSigDenominator = signature.denominator;
    // Only sample 0 reports a transport change.
    info.flags = kVstTransportPlaying | kKnownFields | (position == 0 ? kVstTransportChanged : 0);
    return info;
}
