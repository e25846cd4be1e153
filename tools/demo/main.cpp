// morvanta-demo: the demo's input material and plot data.
//
//   morvanta-demo music dry.wav                 about ten seconds of music
//   morvanta-demo sine --frequency 1000 s.wav   a full-scale sine
//   morvanta-demo columns --from 2 --seconds 0.05 a.wav b.wav > plot.dat
#include "PlotColumns.h"

#include "SynthesisedSignals.h"

#include <CLI/CLI.hpp>
#include <sndfile.h>

#include <iostream>
#include <memory>
#include <stdexcept>

using namespace morvanta;

namespace {

// signal.frames holds left and right interleaved. The unique_ptr closes the file on the error
// paths as well.
void writeFloatWav(const std::string& path, const StereoSignal& signal)
{
    SF_INFO info{};
    // When writing, libsndfile takes rate, channel count and format from info, so all three are
    // set before sf_open.
    info.samplerate = signal.sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // No PEAK chunk: it holds the time of writing, and the demo files are
    // the same on every run.
    sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // libsndfile counts a left and right pair as one frame: 88200 floats are 44100 frames. A short
    // write, as on a full disk, returns fewer than asked and throws.
    const auto frames = static_cast<sf_count_t>(signal.frames.size() / 2);
    if (sf_writef_float(file.get(), signal.frames.data(), frames) != frames)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(file.get()));
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Writes the demo's input material and turns audio excerpts into plot data.", "morvanta-demo");
    // Exactly one subcommand must be given, which is why the last else below can take columns for
    // granted.
    app.require_subcommand(1);
    // An option of the app itself, so it goes before the subcommand's name. columns does not use
    // it: its rate comes from the files.
    int rate = 44100;
    app.add_option("--rate", rate, "sample rate of the files written")->capture_default_str();

    // music and sine share this variable; only one of them can be parsed in a run.
    std::string output;
    CLI::App* music = app.add_subcommand("music", "about ten seconds of stereo music, as 32-bit float WAV");
    music->add_option("OUTPUT", output)->required();

    double frequency = 1000.0;
    double seconds = 2.0;
    double amplitude = 1.0;
    CLI::App* tone = app.add_subcommand("sine", "a sine on both channels, as 32-bit float WAV");
    tone->add_option("OUTPUT", output)->required();
    tone->add_option("--frequency", frequency, "Hz")->capture_default_str();
    tone->add_option("--amplitude", amplitude, "1 is full scale")->capture_default_str();
    tone->add_option("--seconds", seconds)->capture_default_str();

    std::vector<std::string> files;
    double from = 0.0;
    // Also set by an option called --seconds, but kept apart from the sine's seconds because the
    // defaults differ: 0.05 here, 2 there.
    double length = 0.05;
    int channel = 0;
    CLI::App* columns = app.add_subcommand("columns", "time in ms and one channel of each file, as text");
    columns->add_option("FILE", files)->required();
    columns->add_option("--from", from, "start, seconds")->capture_default_str();
    columns->add_option("--seconds", length, "length")->capture_default_str();
    columns->add_option("--channel", channel, "0 left, 1 right")->capture_default_str();

    // On a parse error or --help this macro prints the message and returns from main, so the try
    // block below only runs with complete options.
    CLI11_PARSE(app, argc, argv);
    try {
        if (*music)
            writeFloatWav(output, demoMusic(rate));
        else if (*tone)
            writeFloatWav(output, sine(rate, frequency, amplitude, seconds));
        else
            printColumns(files, from, length, channel, std::cout);
    } catch (const std::exception& error) {
        // Errors go to standard error, which keeps them out of a plot file that standard output is
        // redirected to.
        std::cerr << "morvanta-demo: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
