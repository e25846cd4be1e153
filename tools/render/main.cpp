// morvanta-render: runs an audio file through a VST 2.x effect offline.
#include "RenderOptions.h"
#include "EffectInstance.h"
#include "EffectLibrary.h"
#include "InputFile.h"
#include "InterruptWatch.h"
#include "OutputFile.h"
#include "OutputFormat.h"
#include "Paths.h"
#include "PluginListing.h"
#include "ProgressBar.h"
#include "Render.h"
#include "RenderError.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

constexpr int kLargestChannelCount = 64;

struct Applied {
    int index;
    float value;
};

std::vector<Applied> resolveSettings(const RenderOptions& options, const EffectInstance& effect)
{
    std::vector<Applied> applied;
    for (const ParameterSetting& setting : options.settings)
        applied.push_back({setting.resolve(effect), setting.value});
    return applied;
}

std::string counted(VstInt32 count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void checkStereoEffect(const EffectInstance& effect, const std::string& path)
{
    const AEffect& record = effect.record();
    const auto usable = [](VstInt32 count) { return count >= 2 && count <= kLargestChannelCount; };
    if (!usable(record.numInputs) || !usable(record.numOutputs))
        throw RenderError(path + ": the effect has " + counted(record.numInputs, "input") + " and " +
                          counted(record.numOutputs, "output") + "; rendering needs a stereo effect");
}

std::string summary(const RenderOptions& options, const RenderResult& result, int sampleRate, double elapsed)
{
    const double seconds = static_cast<double>(result.frames) / sampleRate;
    char speed[32] = "";
    if (elapsed > 0.0)
        std::snprintf(speed, sizeof speed, seconds / elapsed >= 100.0 ? "; %.0fx real time" : "; %.1fx real time",
                      seconds / elapsed);
    char line[512];
    std::snprintf(line, sizeof line, "%.2f s at %d Hz; input peak %s, RMS %s; output peak %s, RMS %s%s", seconds,
                  sampleRate, SignalStats::decibels(result.input.peak()).c_str(),
                  SignalStats::decibels(result.input.rms()).c_str(),
                  SignalStats::decibels(result.output.peak()).c_str(),
                  SignalStats::decibels(result.output.rms()).c_str(), speed);
    return options.output + ": " + line;
}

int run(const RenderOptions& options, const InterruptWatch& interrupts)
{
    const std::string pluginPath = options.plugin.empty() ? defaultPluginPath() : options.plugin;
    if (options.list) {
        const EffectLibrary library(pluginPath);
        const EffectInstance effect(library);
        for (const Applied& setting : resolveSettings(options, effect))
            effect.setParameter(setting.index, setting.value);
        printListing(effect, pluginPath, std::cout);
        return 0;
    }

    const OutputFormat format = OutputFormat::forPath(options.output);
    InputFile input(options.input);
    if (input.channels() > 2)
        throw RenderError(options.input + ": " + std::to_string(input.channels()) +
                          " channels; the input must be mono or stereo");
    if (sameFile(options.input, options.output))
        throw UsageError(options.output + " is the input file; name another OUTPUT");

    const EffectLibrary library(pluginPath);
    EffectInstance effect(library);
    checkStereoEffect(effect, pluginPath);
    const std::vector<Applied> settings = resolveSettings(options, effect);

    const int rate = input.sampleRate();
    effect.start(static_cast<float>(rate), options.blockSize);
    for (const Applied& setting : settings)
        effect.setParameter(setting.index, setting.value);

    OutputFile output(options.output, format.sizedFor(input.frames(), 2), 2, rate);
    const auto started = std::chrono::steady_clock::now();
    RenderResult result;
    {
        ProgressBar progress(!options.quiet && isatty(STDERR_FILENO), input.frames(), rate);
        result = render(input, effect, output, options.blockSize, progress, interrupts);
    }
    effect.stop();
    output.commit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    std::cout << summary(options, result, rate, elapsed.count()) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Outlives the handlers below: an error is reported first, and a signal
    // that stopped the render is delivered only when main returns.
    const InterruptWatch interrupts;
    try {
        const std::optional<RenderOptions> options = RenderOptions::parse(argc, argv, std::cout);
        return options ? run(*options, interrupts) : 0;
    } catch (const UsageError& error) {
        std::cerr << "morvanta-render: " << error.what() << std::endl;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "morvanta-render: " << error.what() << std::endl;
        return 1;
    }
}
