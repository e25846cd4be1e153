#include "SynthesisedSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace morvanta {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBeat = 0.5; // seconds: 120 beats a minute
constexpr int kBeats = 20;

double midiFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A small linear congruential generator: the same noise from any standard
// library.
class Noise {
public:
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
};

// Adds one voice over [start, start + length) seconds, both channels
// weighted by gains.
template <typename Voice>
void addVoice(std::vector<double>& left, std::vector<double>& right, int rate, double start, double length,
              double leftGain, double rightGain, Voice voice)
{
    const auto first = static_cast<std::size_t>(start * rate);
    const auto last = std::min(left.size(), static_cast<std::size_t>((start + length) * rate));
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double x = voice(t);
        left[i] += leftGain * x;
        right[i] += rightGain * x;
    }
}

} // namespace

StereoSignal demoMusic(int rate)
{
    const double seconds = kBeats * kBeat;
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<double> left(count), right(count);

    // Bass: A1 A1 C2 D2 ..., each note a plucked, decaying tone with a few
    // harmonics, an eighth note long.
    const int bassLine[] = {33, 33, 36, 38, 40, 38, 36, 31};
    for (int step = 0; step < 2 * kBeats; ++step) {
        const double frequency = midiFrequency(bassLine[step % 8]);
        addVoice(left, right, rate, step * kBeat / 2, kBeat / 2, 0.5, 0.5, [frequency](double t) {
            const double envelope = std::exp(-t * 7.0) * std::min(1.0, t * 400.0);
            const double phase = kTwoPi * frequency * t;
            return envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
        });
    }

    // Chord: A minor (A3 C4 E4) from the second bar, a slow swell, its
    // notes spread between left and right.
    const int chord[] = {57, 60, 64};
    const double pan[] = {0.2, 0.5, 0.8};
    for (int note = 0; note < 3; ++note) {
        const double frequency = midiFrequency(chord[note]);
        addVoice(left, right, rate, 2.0, seconds - 2.0, 0.12 * (1.0 - pan[note]), 0.12 * pan[note],
                 [frequency, end = seconds - 2.0](double t) {
                     const double swell = std::min(1.0, t / 1.5) * std::min(1.0, (end - t) / 0.5);
                     const double phase = kTwoPi * frequency * t;
                     return swell * (std::sin(phase) + 0.2 * std::sin(3 * phase + 0.3 * std::sin(kTwoPi * 0.25 * t)));
                 });
    }

    // Kick on every beat: a sine falling from 120 Hz to 45 Hz, quickly gone.
    for (int beat = 0; beat < kBeats; ++beat)
        addVoice(left, right, rate, beat * kBeat, 0.3, 0.45, 0.45, [](double t) {
            const double phase = kTwoPi * (45.0 * t + (120.0 - 45.0) * (1.0 - std::exp(-t * 30.0)) / 30.0);
            return std::exp(-t * 14.0) * std::sin(phase);
        });

    // Noise hits on the off-beats of the second half of each bar, a little
    // left and right in turn.
    Noise noise;
    for (int beat = 1; beat < kBeats; beat += 2) {
        const bool leftSide = (beat / 2) % 2 == 0;
        addVoice(left, right, rate, beat * kBeat, 0.15, leftSide ? 0.35 : 0.2, leftSide ? 0.2 : 0.35,
                 [&noise](double t) { return std::exp(-t * 40.0) * noise.next(); });
    }

    // Scale so that the loudest sample sits at -1 dBFS.
    double peak = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    const double scale = std::pow(10.0, -1.0 / 20.0) / peak;

    StereoSignal signal;
    signal.sampleRate = rate;
    signal.frames.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        signal.frames[2 * i] = static_cast<float>(left[i] * scale);
        signal.frames[2 * i + 1] = static_cast<float>(right[i] * scale);
    }
    return signal;
}

StereoSignal sine(int rate, double frequency, double amplitude, double seconds)
{
    const auto count = static_cast<std::size_t>(seconds * rate);
    StereoSignal signal;
    signal.sampleRate = rate;
    signal.frames.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto x = static_cast<float>(amplitude * std::sin(kTwoPi * frequency * static_cast<double>(i) / rate));
        signal.frames[2 * i] = x;
        signal.frames[2 * i + 1] = x;
    }
    return signal;
}

} // namespace morvanta
