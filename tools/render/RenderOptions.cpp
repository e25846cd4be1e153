/*
 * Turns the command line into a RenderOptions in stages. CLI11 first fills the option fields and a
 * few local variables; then numeric ranges are checked, the files are sorted into one of the
 * accepted forms, and finally the texts that address an effect are split and checked against the
 * chain's length. The order matters, since the later checks rely on the plug-in list and the file
 * names being complete. The first problem found is thrown as a UsageError, so a caller gets either
 * complete options, nothing after help or version, or an exception.
 */
#include "RenderOptions.h"

#include "OutputFormat.h"
#include "RenderError.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace morvanta {

namespace {

// The three ways to call the tool, in place of CLI11's one-line usage.
class UsageFormatter : public CLI::Formatter {
public:
    // Only the usage line is replaced; the option list and the footer keep the library's own
    // layout.
    std::string make_usage(const CLI::App*, std::string name) const override
    {
        return "Usage: " + name + " [OPTIONS] INPUT OUTPUT\n" +
               "   or: " + name + " [OPTIONS] --output-dir DIR INPUT...\n" +
               "   or: " + name + " [OPTIONS] --list\n";
    }
};

std::string lowered(std::string text)
{
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes outside ASCII would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string numberText(double value)
{
    // Stream formatting keeps messages short: 1000.5 prints as it is, where std::to_string would
    // give 1000.500000.
    std::ostringstream text;
    text << value;
    return text.str();
}

bool parseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number: "4x" stops before the end and is refused, and from_chars
    // accepts neither leading spaces nor a plus sign. value may already have been changed when
    // this returns false, as "4x" leaves 4 in it, so callers must go by the result.
    return !text.empty() && error == std::errc() && stop == end;
}

// "N/D": N from 1 to 99, D a power of two from 1 to 64.
vst2::TimeSignature parseTimeSignature(const std::string& text)
{
    // The split is at the first slash, so "3/4/4" leaves "4/4" as the denominator, which is not a
    // number and is refused.
    const std::size_t slash = text.find('/');
    vst2::TimeSignature signature;
    const bool numbers = slash != std::string::npos && parseNumber(text.substr(0, slash), signature.numerator) &&
                         parseNumber(text.substr(slash + 1), signature.denominator);
    if (!numbers)
        throw UsageError("--time-signature " + text + ": expected N/D, such as 3/4 or 6/8");
    const int d = signature.denominator;
    // A power of two has a single bit set, so d & (d - 1) is 0 for 8 (8 & 7) but 4 for 6 (6 & 5).
    // Zero would pass that test too, which is why d < 1 is checked before it.
    if (signature.numerator < 1 || signature.numerator > 99 || d < 1 || d > 64 || (d & (d - 1)) != 0)
        throw UsageError("--time-signature " + text +
                         ": the beats per bar must be from 1 to 99 and the note value 1, 2, 4, 8, 16, 32 or 64");
    return signature;
}

} // namespace

// Argument order among different options doesn't matter, because everything that depends on
// another option waits until CLI11 has finished.
std::optional<RenderOptions> RenderOptions::parse(int argc, const char* const* argv, std::ostream& out)
{
    RenderOptions options;
    // CLI11 keeps references to these variables and to the fields of options, and fills them
    // during app.parse. They must outlive that call and hold only defaults before it.
    std::vector<std::string> files;
    std::vector<std::string> settings, presets, savePresets;
    // Starts from the transport's own default, so the help text shows that value and an absent
    // --tempo leaves it unchanged.
    double tempo = options.transport.tempo();
    std::string signature;
    bool noLatencyCompensation = false;

    CLI::App app("Runs audio files through a chain of stereo VST 2.x effects, block by block as a host does, and "
                 "writes the results.",
                 "morvanta-render");
    app.formatter(std::make_shared<UsageFormatter>());
    app.set_version_flag("--version", "morvanta-render " MORVANTA_VERSION);
    app.add_option("FILE", files,
                   "INPUT OUTPUT: the audio file to read (WAV, AIFF, FLAC, Ogg or any format libsndfile reads; mono "
                   "or stereo) and the stereo file to write at its rate: .wav (32-bit float), .aif/.aiff or .flac "
                   "(24-bit), .ogg/.oga (Vorbis). With --output-dir, every FILE is an INPUT.")
        ->type_name("");
    // take_all gathers the values of repeated options, while allow_extra_args(false) limits each
    // occurrence to one value. Without the limit, "--plugin eq.so dry.wav wet.wav" would take the
    // two audio files as plug-ins. The other repeatable options below follow the same pattern.
    app.add_option("--plugin", options.plugins,
                   "a plug-in library; repeated, the effects run in series in the order given, and N in the "
                   "options below counts them from 1 (default: the Morvanta.so beside the tool)")
        ->type_name("PATH")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--set", settings,
                   "give a parameter of effect N (default 1), by name (any case) or index, a raw value from 0 to 1; "
                   "repeatable, applied after any --preset")
        ->type_name("[N:]NAME=VALUE")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--preset", presets,
                   "load a program (.fxp) or a bank (.fxb) into effect N (default 1) before rendering; it must be "
                   "for that effect (its unique ID); repeatable")
        ->type_name("[N:]FILE")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--save-preset", savePresets,
                   "write effect N's (default 1) current program, after any --preset and --set, as a .fxp file a "
                   "DAW can load; needs no INPUT; repeatable")
        ->type_name("[N:]FILE.fxp")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--output-dir", options.outputDir,
                   "render every INPUT into DIR under its own name; a failed file leaves nothing there and the "
                   "others still complete")
        ->type_name("DIR");
    app.add_option("--format", options.format,
                   "with --output-dir: the format to write, wav, aif, aiff, flac, ogg or oga (default: each "
                   "input's extension)")
        ->type_name("EXT");
    app.add_option("--jobs", options.jobs, "with --output-dir: files rendered at once, each by its own instances of "
                                           "the effects (default: the number of cores)")
        ->type_name("N");
    app.add_option("--block", options.blockSize, "frames per processing call, 1 to 65536")
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--tempo", tempo, "the tempo the effects are told, in beats per minute, 1 to 999")
        ->type_name("BPM")
        ->capture_default_str();
    app.add_option("--time-signature", signature, "the time signature the effects are told (default 4/4)")
        ->type_name("N/D");
    app.add_option("--tail", options.tailSeconds,
                   "seconds to render after the input ends for each effect that does not report its tail, "
                   "up to 3600 (an effect that reports one gets its own)")
        ->type_name("SECONDS")
        ->capture_default_str();
    // The flag is stored in its negative sense and inverted into options.latencyCompensation after
    // parsing.
    app.add_flag("--no-latency-compensation", noLatencyCompensation,
                 "keep the delay effects report (their latency) in the output; by default it is removed, so the "
                 "output lines up with the input");
    app.add_flag("--list", options.list,
                 "show each effect's identity and parameters (after any --preset and --set) instead of rendering");
    app.add_flag("-q,--quiet", options.quiet, "no progress bar");
    app.footer("Examples:\n"
               "  morvanta-render dry.wav wet.wav\n"
               "  morvanta-render --set 0=0.6 --set 5=1 --block 64 dry.flac wet.flac\n"
               "  morvanta-render --plugin ~/.vst/Other.so --list\n"
               "  morvanta-render --plugin eq.so --plugin Morvanta.so --set 2:Drive=0.6 dry.wav wet.wav\n"
               "  morvanta-render --preset song.fxp --tempo 96 --tail 4 dry.wav wet.wav\n"
               "  morvanta-render --set 0=0.6 --save-preset hot.fxp\n"
               "  morvanta-render --output-dir wet --format flac --jobs 4 dry/*.wav\n"
               "\n"
               "A latency the effects report once they have processed their first block is compensated; a tail "
               "is rendered after the input. Each output appears only when its render succeeds, and a summary "
               "line for each file goes to stdout, in the order of the inputs. Exit status: 0 done, 1 a render "
               "failed (with --output-dir: any file), 2 the command line is wrong.");

    try {
        // Help, version and errors all leave this call as exceptions. The help and version types
        // derive from ParseError, so their handlers must come before the general one or they would
        // be reported as usage errors.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        out << "morvanta-render " MORVANTA_VERSION "\n";
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        // Text that doesn't convert to the option's type, such as "--block abc", also arrives
        // here, so the range checks below see only real numbers.
        throw UsageError(std::string(error.what()) + " (see --help)");
    }

    if (options.blockSize < 1 || options.blockSize > kLargestBlock)
        throw UsageError("--block " + std::to_string(options.blockSize) + ": the block size must be from 1 to " +
                         std::to_string(kLargestBlock));
    // The accepted range is negated rather than testing for values outside it, because every
    // comparison with NaN is false and NaN would otherwise pass. The tail check below is built the
    // same way.
    if (!(tempo >= kSlowestTempo && tempo <= kFastestTempo))
        throw UsageError("--tempo " + numberText(tempo) + ": the tempo must be from 1 to 999 beats per minute");
    options.transport =
        vst2::Transport(tempo, signature.empty() ? vst2::TimeSignature{} : parseTimeSignature(signature));
    if (!(options.tailSeconds >= 0.0 && options.tailSeconds <= kLongestTail))
        throw UsageError("--tail " + numberText(options.tailSeconds) + ": the tail must be from 0 to 3600 seconds");
    // The count tells an explicit "--jobs 0", which is refused, from a missing option, which
    // leaves the 0 that means one job per core.
    if (app.count("--jobs") && (options.jobs < 1 || options.jobs > kMostJobs))
        throw UsageError("--jobs " + std::to_string(options.jobs) + ": the number of jobs must be from 1 to " +
                         std::to_string(kMostJobs));
    options.latencyCompensation = !noLatencyCompensation;

    // Counting occurrences, not testing the text, lets an empty directory name reach its own error
    // message instead of being taken for the INPUT OUTPUT form.
    const bool batch = app.count("--output-dir") > 0;
    if (options.list && (!files.empty() || batch))
        throw UsageError("--list takes no INPUT or OUTPUT");
    // The directory form is tested before the number of files, so two names given with
    // --output-dir are both inputs and not an input and an output.
    if (batch) {
        if (options.outputDir.empty())
            throw UsageError("--output-dir: name a directory");
        if (files.empty())
            throw UsageError("--output-dir " + options.outputDir + ": give the INPUT files to render into it");
        options.inputs = files;
    } else if (files.size() == 2) {
        options.inputs = {files[0]};
        options.output = files[1];
    } else if (!options.list && !(files.empty() && !savePresets.empty())) {
        throw UsageError(files.size() > 2 ? "give one INPUT and one OUTPUT, or several INPUTs with --output-dir DIR"
                                          : "give an INPUT and an OUTPUT file, INPUTs with --output-dir DIR, or "
                                            "--list (see --help)");
    }
    if (app.count("--format")) {
        if (!batch)
            throw UsageError("--format goes with --output-dir; the OUTPUT's own extension names its format");
        // Case and one leading dot are ignored, so ".FLAC" becomes "flac". The dot is put back
        // only for the lookup, and the bare lower-case form is what gets stored.
        std::string extension = lowered(options.format);
        if (!extension.empty() && extension.front() == '.')
            extension.erase(0, 1);
        if (!OutputFormat::knows("." + extension))
            throw UsageError("--format " + options.format + ": not a format this tool writes (wav, aif, aiff, "
                             "flac, ogg or oga)");
        options.format = extension;
    }

    // Taken after parsing, when the plug-in list is complete; with no --plugin it is 1, for the
    // default effect. Each target below is checked against it, so a number beyond the chain fails
    // before any rendering starts.
    const std::size_t chain = options.chainSize();
    // Settings keep their order on the command line, as do the presets and saved programs below.
    for (const std::string& text : settings) {
        options.settings.push_back(ParameterSetting::parse(text));
        options.settings.back().target.check("--set", chain);
    }
    for (const std::string& text : presets) {
        options.presets.push_back(EffectTarget::split("--preset", text));
        options.presets.back().check("--preset", chain);
    }
    for (const std::string& text : savePresets) {
        EffectTarget target = EffectTarget::split("--save-preset", text);
        target.check("--save-preset", chain);
        // Only the part after the effect number is treated as a path. The comparison ignores case,
        // so "2:HOT.FXP" is accepted and "hot.fxb" is refused.
        if (lowered(std::filesystem::path(target.rest).extension().string()) != ".fxp")
            throw UsageError("--save-preset " + text + ": a program file is named .fxp");
        options.savePresets.push_back(target);
    }
    return options;
}

} // namespace morvanta
