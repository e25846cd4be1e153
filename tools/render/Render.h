// The render loop: input blocks through the effect into the output file.
#pragma once

#include "SignalStats.h"

#include <cstdint>

class EffectInstance;
class InputFile;
class InterruptWatch;
class OutputFile;
class ProgressBar;

struct RenderResult {
    std::int64_t frames = 0;
    SignalStats input;
    SignalStats output;
};

// Reads blocks of blockSize frames (the last one shorter), feeds a mono
// input to both of the effect's first two inputs, silence to any further
// ones, and writes the first two outputs. The effect must have been
// started with blockSize. Throws RenderError when a signal arrives.
RenderResult render(InputFile& input, const EffectInstance& effect, OutputFile& output, int blockSize,
                    ProgressBar& progress, const InterruptWatch& interrupts);
