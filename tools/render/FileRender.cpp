/*
 * Carries one job through from opening the input to the summary line, with a chain created at the
 * input's sample rate and destroyed on return or on an exception.
 */
#include "FileRender.h"

#include "ChainSetup.h"
#include "EffectChain.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "OutputFormat.h"
#include "Progress.h"
#include "RenderError.h"
#include "Summary.h"

#include <chrono>

namespace morvanta {

std::string renderFile(const FileJob& job, const RenderContext& context)
{
    const auto started = std::chrono::steady_clock::now();
    InputFile input(job.input);
    if (input.channels() > 2)
        throw RenderError(job.input + ": " + std::to_string(input.channels()) +
                          " channels; the input must be mono or stereo");
    const int rate = input.sampleRate();

    EffectChain chain(context.libraries, context.transport, rate, context.settings.blockSize);
    context.setup->loadPresets(chain);
    chain.start(rate, context.settings.blockSize);
    // Comes after loadPresets, so that a preset cannot overwrite what is set here.
    context.setup->applySettings(chain);

    // Sized for the two channels that are written, even for a mono input. An unknown length counts
    // as 0 frames and keeps the plain format.
    const OutputFormat format = OutputFormat::forPath(job.output).sizedFor(input.frames(), 2);
    OutputFile output(job.output, format, 2, rate);
    const RenderResult result = render(input, chain, output, context.settings, *context.progress, *context.interrupts);
    chain.stop();
    // Reached only when rendering and stopping did not throw; until then nothing appears at the
    // output path.
    output.commit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return summaryLine(job.output, result, rate, context.settings.latencyCompensation, elapsed.count());
}

} // namespace morvanta
