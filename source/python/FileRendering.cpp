/*
 * Streams one audio file through an effect made for its sample rate and writes stereo at that same
 * rate. The input's channels and rate are checked before the effect and the output exist. Each
 * block is split from interleaved samples into two channels, processed, and interleaved again,
 * while result gathers the totals of both sides for the summary. The output is committed only
 * after the last block, so an exception on the way skips the commit.
 */
#include "FileRendering.h"

#include "InputFile.h"
#include "OutputFile.h"
#include "OutputFormat.h"
#include "PythonEffect.h"
#include "Render.h"
#include "RenderError.h"
#include "Summary.h"

#include <chrono>
#include <memory>

namespace morvanta {

std::string renderAudioFile(const std::string& inputPath, const std::string& outputPath,
                            const FileRenderSettings& settings)
{
    const auto started = std::chrono::steady_clock::now();
    InputFile input(inputPath);
    const int channels = input.channels();
    if (channels > 2)
        throw RenderError(inputPath + ": " + std::to_string(channels) + " channels; the input must be mono or stereo");
    const int rate = input.sampleRate();
    if (rate <= 0)
        throw RenderError(inputPath + ": a sample rate of " + std::to_string(rate) + " Hz");

    const auto effect = std::make_unique<PythonEffect>(static_cast<float>(rate));
    // The program goes in before the single values, so a value given for the same parameter
    // replaces the one from the preset.
    if (settings.program)
        effect->loadProgram(*settings.program);
    for (const auto& [index, raw] : settings.values)
        effect->setValue(index, raw);

    const OutputFormat format = OutputFormat::forPath(outputPath).sizedFor(input.frames(), 2);
    OutputFile output(outputPath, format, 2, rate);

    const auto block = static_cast<std::size_t>(settings.blockSize);
    std::vector<float> read(block * static_cast<std::size_t>(channels));
    std::vector<float> left(block), right(block), outLeft(block), outRight(block), written(block * 2);
    RenderResult result;
    for (;;) {
        const auto frames = static_cast<int>(input.read(read.data(), settings.blockSize));
        if (frames == 0)
            break;
        result.input.add(read.data(), static_cast<std::size_t>(frames) * channels);
        for (int i = 0; i < frames; ++i) {
            const float* frame = read.data() + static_cast<std::size_t>(i) * channels;
            left[i] = frame[0];
            // For mono, channels - 1 is 0 and both sides get the same sample; for stereo it is 1.
            right[i] = frame[channels - 1];
        }
        effect->process(left.data(), right.data(), outLeft.data(), outRight.data(), frames, settings.blockSize, {});
        for (int i = 0; i < frames; ++i) {
            written[2 * static_cast<std::size_t>(i)] = outLeft[i];
            written[2 * static_cast<std::size_t>(i) + 1] = outRight[i];
        }
        result.output.add(written.data(), static_cast<std::size_t>(frames) * 2);
        output.write(written.data(), frames);
        result.frames += frames;
        // A short block is the last one: 1000 frames at 512 end after 512 and 488. At 1024 frames
        // both blocks are full, and the empty read above ends the loop.
        if (frames < settings.blockSize)
            break;
    }
    output.commit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return summaryLine(outputPath, result, rate, true, elapsed.count());
}

} // namespace morvanta
