#include "RenderOptions.h"

#include "RenderError.h"

#include <CLI/CLI.hpp>

std::optional<RenderOptions> RenderOptions::parse(int argc, const char* const* argv, std::ostream& out)
{
    RenderOptions options;
    std::vector<std::string> settings;

    CLI::App app("Runs an audio file through a stereo VST 2.x effect, block by block as a host does, and "
                 "writes the result.",
                 "morvanta-render");
    app.set_version_flag("--version", "morvanta-render " MORVANTA_VERSION);
    app.add_option("INPUT", options.input, "audio file to read: WAV, AIFF, FLAC, Ogg or any format libsndfile "
                                           "reads; mono or stereo")
        ->type_name("FILE");
    app.add_option("OUTPUT", options.output, "stereo file to write, at the input's rate: .wav (32-bit float), "
                                             ".aif/.aiff or .flac (24-bit), .ogg/.oga (Vorbis)")
        ->type_name("FILE");
    app.add_option("--plugin", options.plugin, "the plug-in library (default: the Morvanta.so beside the tool)")
        ->type_name("PATH");
    app.add_option("--set", settings, "give a parameter, by name (any case) or index, a raw value from 0 to 1; "
                                      "repeatable")
        ->type_name("NAME=VALUE")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--block", options.blockSize, "frames per processing call, 1 to 65536")
        ->type_name("N")
        ->capture_default_str();
    app.add_flag("--list", options.list, "show the plug-in's identity and parameters instead of rendering");
    app.add_flag("-q,--quiet", options.quiet, "no progress bar");
    app.footer("Examples:\n"
               "  morvanta-render dry.wav wet.wav\n"
               "  morvanta-render --set 0=0.6 --set 5=1 --block 64 dry.flac wet.flac\n"
               "  morvanta-render --plugin ~/.vst/Other.so --list\n"
               "\n"
               "The output appears only when the render succeeds. Exit status: 0 done, 1 the render failed, "
               "2 the command line is wrong.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        out << "morvanta-render " MORVANTA_VERSION "\n";
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw UsageError(std::string(error.what()) + " (see --help)");
    }

    if (options.blockSize < 1 || options.blockSize > kLargestBlock)
        throw UsageError("--block " + std::to_string(options.blockSize) + ": the block size must be from 1 to " +
                         std::to_string(kLargestBlock));
    const bool files = !options.input.empty() || !options.output.empty();
    if (options.list && files)
        throw UsageError("--list takes no INPUT or OUTPUT");
    if (!options.list && (options.input.empty() || options.output.empty()))
        throw UsageError("give an INPUT and an OUTPUT file, or --list (see --help)");
    for (const std::string& text : settings)
        options.settings.push_back(ParameterSetting::parse(text));
    return options;
}
