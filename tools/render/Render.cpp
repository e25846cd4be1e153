/*
 * Pulls blocks from the input, passes them through the effect chain and appends the result to the
 * output, with statistics taken on both sides. Once the input runs out the same loop feeds
 * silence, which brings out the tail and the delayed frames. Latency is read once before the loop
 * and again after the first block, and the second value decides how many leading frames are
 * dropped.
 */
#include "Render.h"

#include "EffectChain.h"
#include "InputFile.h"
#include "InterruptWatch.h"
#include "OutputFile.h"
#include "Progress.h"
#include "RenderError.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvanta {

RenderResult render(InputFile& input, EffectChain& chain, OutputFile& output, const RenderSettings& settings,
                    Progress& progress, const InterruptWatch& interrupts)
{
    const int blockSize = settings.blockSize;
    const int fileChannels = input.channels();
    std::vector<float> readBuffer(static_cast<std::size_t>(blockSize) * fileChannels);
    std::vector<float> writeBuffer(static_cast<std::size_t>(blockSize) * 2);
    std::vector<float> left(static_cast<std::size_t>(blockSize)), right(static_cast<std::size_t>(blockSize));

    RenderResult result;
    // The fallback tail is given in frames at the input's rate: 1.5 seconds at 44100 Hz is 66150.
    result.tailFrames = chain.tail(std::llround(settings.tailSeconds * input.sampleRate()));
    result.latency = chain.latency();
    progress.expect(result.tailFrames, input.sampleRate());
    bool inputEnded = false;
    bool firstBlock = true;
    std::int64_t position = 0;  // frames fed to the chain
    std::int64_t silenceFed = 0;
    for (;;) {
        int frames = 0;
        if (!inputEnded) {
            frames = static_cast<int>(input.read(readBuffer.data(), blockSize));
            // A short read marks the end. An input that is an exact multiple of the block size
            // ends with a read of 0 frames, and that block then holds only silence.
            inputEnded = frames < blockSize;
            result.input.add(readBuffer.data(), static_cast<std::size_t>(frames) * fileChannels);
            for (int i = 0; i < frames; ++i) {
                const float* frame = readBuffer.data() + static_cast<std::size_t>(i) * fileChannels;
                left[i] = frame[0];
                // The last channel is index 0 for mono, so both sides get the same sample, and
                // index 1 for stereo.
                right[i] = frame[fileChannels - 1];
            }
            result.frames += frames;
        }
        if (inputEnded) {
            // Worked out anew for each block because result.latency may change after the first
            // one.
            const std::int64_t silence = result.tailFrames + (settings.latencyCompensation ? result.latency : 0);
            // Silence fills the rest of a partly read block first. With blocks of 512, 200 frames
            // read and 1000 of silence due, it adds 312, then 512, then 176, and the next pass has
            // 0 frames and ends the loop.
            const auto more = static_cast<int>(std::min<std::int64_t>(blockSize - frames, silence - silenceFed));
            std::fill_n(left.begin() + frames, more, 0.0f);
            std::fill_n(right.begin() + frames, more, 0.0f);
            silenceFed += more;
            frames += more;
        }
        if (frames == 0)
            break;

        chain.process(left.data(), right.data(), frames, position);
        position += frames;
        if (firstBlock) {
            firstBlock = false;
            // The expected total moves by the difference, which is negative when the latency turns
            // out smaller.
            const std::int64_t settled = chain.latency();
            if (settings.latencyCompensation)
                progress.expect(settled - result.latency, input.sampleRate());
            result.latency = settled;
        }

        const std::int64_t drop = settings.latencyCompensation ? result.latency : 0;
        // position already includes this block, so position - frames is its first frame. A drop of
        // 700 with blocks of 512 skips 512, then 188, then nothing.
        const int skipped = static_cast<int>(std::clamp<std::int64_t>(drop - (position - frames), 0, frames));
        const int kept = frames - skipped;
        for (int i = 0; i < kept; ++i) {
            writeBuffer[2 * static_cast<std::size_t>(i)] = chain.left()[skipped + i];
            writeBuffer[2 * static_cast<std::size_t>(i) + 1] = chain.right()[skipped + i];
        }
        result.output.add(writeBuffer.data(), static_cast<std::size_t>(kept) * 2);
        output.write(writeBuffer.data(), kept);

        progress.advance(frames, input.sampleRate());
        // Checked after the block is written, so a signal takes effect at a block boundary.
        if (const int signal = interrupts.pending())
            throw Interrupted(signal);
    }
    return result;
}

} // namespace morvanta
