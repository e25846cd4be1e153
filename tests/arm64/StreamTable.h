// Long streams and many display texts through the effect's entry point, for
// comparing two builds on different processors: what one build observes is
// written as the expectation, and the other's run is compared with it.
//
// Streams: every parameter across its range and beyond it, both paths,
// several rates, blocks of every length up to 4096 frames, both process
// calls, buffers apart, in place and one channel's output the other's input,
// and material that is loud, quiet, silent long enough to decay into
// subnormal states, subnormal and tiny, and at the end a NaN and an
// infinity. Each channel's output is observed as a 64-bit digest per 4096
// frames (FNV-1a over the samples' bits, every NaN as one value), which
// names the stretch where two builds part, and as its count of NaNs.
//
// Texts: each parameter's value and display text over a grid of raw values
// in [0, 1], the ends, out-of-range values and random float bit patterns,
// observed one by one.
#pragma once

#include "Observations.h"
#include "Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

void runStreamTable(vst2::EntryPoint entry, CallGuard& guard, Observations& out);
void runTextTable(vst2::EntryPoint entry, CallGuard& guard, Observations& out);

// The pieces the other formats' tables build their streams from: the
// length of a stream, the block lengths in turn, one channel's material
// (from a seed, its stretches starting at firstStretch), the NaNs and the
// infinity put near the end of a pair of channels, and the observation of
// one channel's output under prefix.
int streamFrames();
int streamBlockLength(int block);
std::vector<float> streamMaterial(std::uint32_t seed, int firstStretch);
void spoilStreamMaterial(std::vector<float> (&in)[2]);
void observeStreamOutput(Observations& out, const std::string& prefix, const std::vector<float>& output);
