// Test material synthesised the same way on every run: the demo's music,
// which the bench plays too, and a sine. Plain C++, no audio files.
#pragma once

#include <vector>

namespace morvanta {

// Interleaved stereo frames.
struct StereoSignal {
    int sampleRate = 44100;
    std::vector<float> frames;
};

// About ten seconds of music for a distortion to work on: a decaying bass
// line, a sustained minor chord spread across the channels, kick drums and
// noise hits, peaking a little below full scale.
StereoSignal demoMusic(int sampleRate);

// A sine of the given frequency and amplitude on both channels.
StereoSignal sine(int sampleRate, double frequency, double amplitude, double seconds);

} // namespace morvanta
