// morvanta-render: runs audio files through a chain of VST 2.x effects
// offline.
#include "Batch.h"
#include "ChainSetup.h"
#include "EffectChain.h"
#include "EffectLibrary.h"
#include "EffectPresets.h"
#include "FilePlan.h"
#include "InputFile.h"
#include "InterruptWatch.h"
#include "Paths.h"
#include "PluginListing.h"
#include "RenderError.h"
#include "RenderOptions.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <thread>
#include <vector>

using namespace morvanta;

namespace {

int defaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

double sampleRateOf(const std::string& path)
{
    try {
        return InputFile(path).sampleRate();
    } catch (const RenderError&) {
        return 0.0; // reported when its turn comes
    }
}

int run(const RenderOptions& options, const InterruptWatch& interrupts)
{
    // What can be wrong with the command line is found before any file is
    // touched.
    const std::vector<FileJob> files = options.renders() ? planFiles(options) : std::vector<FileJob>{};

    const std::vector<std::string> paths = options.plugins.empty() ? std::vector<std::string>{defaultPluginPath()}
                                                                   : options.plugins;
    std::vector<std::unique_ptr<EffectLibrary>> libraries;
    RenderContext context;
    for (const std::string& path : paths) {
        libraries.push_back(std::make_unique<EffectLibrary>(path));
        context.libraries.push_back(libraries.back().get());
    }
    context.transport = options.transport;

    // A first chain checks the presets and settings, and is the one that
    // --list shows and --save-preset saves. It is made for the first
    // input's rate, as the others will be for theirs.
    std::unique_ptr<EffectChain> first = std::make_unique<EffectChain>(
        context.libraries, context.transport, files.empty() ? 0.0 : sampleRateOf(files.front().input),
        options.blockSize);
    const ChainSetup setup(options, *first);
    if (options.list)
        printListing(*first, std::cout);
    for (const EffectTarget& target : options.savePresets)
        savePreset((*first)[target.effect], target.rest);
    if (!options.renders())
        return 0;
    first->checkStereo();
    first.reset();

    context.setup = &setup;
    context.settings = {options.blockSize, options.tailSeconds, options.latencyCompensation};
    context.interrupts = &interrupts;
    Batch batch(files, options.jobs > 0 ? options.jobs : defaultJobs(), !options.quiet && isatty(STDERR_FILENO));
    try {
        return batch.run(context) > 0 ? 1 : 0;
    } catch (Interrupted& stop) {
        if (files.size() > 1)
            stop.left = "the files reported above are written, no others";
        throw;
    }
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
    } catch (const Interrupted& stop) {
        std::cerr << "morvanta-render: stopped by " << InterruptWatch::name(stop.signal) << "; " << stop.left
                  << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "morvanta-render: " << error.what() << std::endl;
        return 1;
    }
}
