#include "Render.h"

#include "EffectInstance.h"
#include "InputFile.h"
#include "InterruptWatch.h"
#include "OutputFile.h"
#include "ProgressBar.h"
#include "RenderError.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Channel buffers of one block, and the pointer arrays the effect takes.
struct Channels {
    Channels(int count, int frames) : samples(static_cast<std::size_t>(count) * frames)
    {
        for (int channel = 0; channel < count; ++channel)
            pointers.push_back(samples.data() + static_cast<std::size_t>(channel) * frames);
    }
    std::vector<float> samples;
    std::vector<float*> pointers;
};

} // namespace

RenderResult render(InputFile& input, const EffectInstance& effect, OutputFile& output, int blockSize,
                    ProgressBar& progress, const InterruptWatch& interrupts)
{
    const int fileChannels = input.channels();
    const AEffect& record = effect.record();
    std::vector<float> readBuffer(static_cast<std::size_t>(blockSize) * fileChannels);
    std::vector<float> writeBuffer(static_cast<std::size_t>(blockSize) * 2);
    Channels inputs(record.numInputs, blockSize);
    Channels outputs(record.numOutputs, blockSize);

    RenderResult result;
    for (;;) {
        const auto frames = static_cast<int>(input.read(readBuffer.data(), blockSize));
        if (frames == 0)
            break;
        result.input.add(readBuffer.data(), static_cast<std::size_t>(frames) * fileChannels);

        for (int i = 0; i < frames; ++i) {
            const float* frame = readBuffer.data() + static_cast<std::size_t>(i) * fileChannels;
            inputs.pointers[0][i] = frame[0];
            inputs.pointers[1][i] = frame[fileChannels - 1];
        }
        // The effect may have written into them.
        for (std::size_t channel = 2; channel < inputs.pointers.size(); ++channel)
            std::fill_n(inputs.pointers[channel], frames, 0.0f);

        effect.process(inputs.pointers.data(), outputs.pointers.data(), frames);

        for (int i = 0; i < frames; ++i) {
            writeBuffer[2 * static_cast<std::size_t>(i)] = outputs.pointers[0][i];
            writeBuffer[2 * static_cast<std::size_t>(i) + 1] = outputs.pointers[1][i];
        }
        result.output.add(writeBuffer.data(), static_cast<std::size_t>(frames) * 2);
        output.write(writeBuffer.data(), frames);
        result.frames += frames;

        progress.update(result.frames);
        if (const int signal = interrupts.pending())
            throw RenderError(std::string("stopped by ") + InterruptWatch::name(signal) + "; nothing written");
    }
    return result;
}
