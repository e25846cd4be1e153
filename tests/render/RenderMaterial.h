// What the renderer's tests share: the test signal and the Morvanta library
// loaded in this process; samples compare with support/SameSamples.h.
#pragma once

#include "AudioFiles.h"
#include "support/SameSamples.h"
#include "vst2/HostedEffect.h"

#include <vector>

// 1.5 s at 48 kHz, a length none of the block sizes divides: a noise burst
// that swells and fades on the left, a sine on the right, so the envelope,
// the bias and the saturator all have work.
Audio material(int channels);

// An impulse of 0.5 at frame at in frames of silence, stereo.
Audio impulse(int sampleRate, std::size_t frames, std::size_t at);

const vst2::PluginLibrary& morvantaLibrary();
