// Checks what a real host made of the plug-in against the built library
// driven in-process, sample for sample: Ardour (tests/ardour/) and LMMS
// (tests/lmms/).
//
//   morvanta-render-check material OUT.wav [RATE]
//       writes the stereo test material (float WAV, RATE Hz, default 48000)
//   morvanta-render-check same IN.wav HOST.wav
//       Ardour's render through its file player alone is the input, in place
//   morvanta-render-check compare IN.wav HOST.wav IDX=VALUE...
//       Ardour's render through the plug-in is what the library makes of IN
//       with those raw parameter values
//   morvanta-render-check played MATERIAL.wav IN.wav
//       LMMS's render with the effect off begins with the material, bit for
//       bit, all but its final partial 256-frame block
//   morvanta-render-check exact IN.wav HOST.wav IDX=VALUE...
//       LMMS's render through the plug-in is, bit for bit, what the library
//       makes of IN with those raw parameter values, and it is neither IN
//       itself nor what the library makes of IN at its default values
//   morvanta-render-check names
//       prints the parameter names as `render.sh --info` lists them
//
// LMMS hands the effect 256-frame blocks from the first frame of the song
// on and writes what it returns to the file unchanged; IN is then LMMS's own
// render of the same song with the effect switched off, which is exactly
// what the effect was given (LMMS leaves out a final partial block, so both
// renders have the same length).
//
// Ardour is compared less strictly. It hands the effect the samples
// unchanged, but on the way from the effect to the file it may move some of
// them. Ardour 7 has been seen to move about a quarter of the samples by up
// to 3e-8, about 2^-25; on other machines its renders come out bit for bit
// (the check prints how many samples moved and by how much). A sample of the
// render therefore counts as equal when it is within 6e-8 of ours, or, for
// values large enough that 6e-8 is below their rounding step, within two
// units in the last place. A fault of the effect or of its binding moves
// samples by far more.
//
// Before an export Ardour runs the effect on silence for some 1024-sample
// blocks (how many depends on how long the session took to set up), so the
// LFO and the smoothers have moved on when the material starts. The check
// tries 0, 1, 2, ... silent blocks, up to a bound, and takes the first count
// after which the opening of the render and then the whole render match.

#include "support/PluginFixture.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The hosts' processing blocks: Ardour's as its Dummy backend runs it, and
// LMMS's default buffer size.
constexpr int kArdourBlock = 1024;
constexpr int kLmmsBlock = 256;
// Ardour set up for about 100 blocks (two seconds) here; four times that
// leaves room for a slower machine.
constexpr int kMaxPrerollBlocks = 400;
// The opening that must match before a count is tried on the whole render.
constexpr int kOpening = 2 * kArdourBlock;
constexpr double kHostAbsolute = 6e-8;
constexpr std::uint32_t kHostUlps = 2;
constexpr int kDefaultRate = 48000;

struct Stereo {
    std::vector<float> left, right;
    int rate = 0;
    std::size_t frames() const { return left.size(); }
};

Stereo readWav(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    if (info.channels != 2) {
        sf_close(file);
        throw std::runtime_error(path + " has " + std::to_string(info.channels) + " channels, not 2");
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * 2);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (got != info.frames)
        throw std::runtime_error("short read from " + path);
    Stereo result;
    result.rate = info.samplerate;
    result.left.resize(static_cast<std::size_t>(info.frames));
    result.right.resize(static_cast<std::size_t>(info.frames));
    for (std::size_t i = 0; i < result.left.size(); ++i) {
        result.left[i] = interleaved[2 * i];
        result.right[i] = interleaved[2 * i + 1];
    }
    return result;
}

void writeWav(const std::string& path, const Stereo& audio)
{
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(audio.frames() * 2);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        interleaved[2 * i] = audio.left[i];
        interleaved[2 * i + 1] = audio.right[i];
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(audio.frames()))
        throw std::runtime_error("short write to " + path);
}

// Three seconds that keep every stage busy from the first sample on: two
// tones under a swelling and falling envelope, a burst of noise, a quiet
// stretch, a loud one and different material on each side.
Stereo material(int rate)
{
    const int frames = 3 * rate;
    Stereo audio;
    audio.rate = rate;
    audio.left.resize(frames);
    audio.right.resize(frames);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.05 + 0.95 * std::fabs(std::sin(pi * t / 1.5));
        const double burst = (t > 1.0 && t < 1.25) ? 0.6 * noise(random) : 0.0;
        const double quiet = (t > 2.0 && t < 2.4) ? 0.02 : 1.0;
        const double left = swell * (0.5 * std::sin(2 * pi * 220.0 * t) + 0.3 * std::sin(2 * pi * 1375.0 * t));
        const double right = swell * 0.8 * std::sin(2 * pi * 97.0 * t + 0.3) + 0.2 * noise(random);
        audio.left[i] = static_cast<float>(quiet * left + burst);
        audio.right[i] = static_cast<float>(quiet * right - burst);
    }
    return audio;
}

// Distance in units in the last place; both finite.
std::uint32_t ulpDistance(float a, float b)
{
    auto ordered = [](float x) {
        const std::int64_t bits = std::bit_cast<std::int32_t>(x);
        return bits < 0 ? -(bits & 0x7FFFFFFF) : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return static_cast<std::uint32_t>(d < 0 ? -d : d);
}

bool withinHostRounding(float ours, float host)
{
    if (std::isnan(ours) || std::isnan(host))
        return std::isnan(ours) && std::isnan(host);
    if (std::isinf(ours) || std::isinf(host))
        return ours == host;
    const double d = std::fabs(static_cast<double>(ours) - static_cast<double>(host));
    return d <= kHostAbsolute || ulpDistance(ours, host) <= kHostUlps;
}

struct Comparison {
    std::size_t compared = 0;
    std::size_t moved = 0;      // not bit for bit equal
    std::size_t outside = 0;    // beyond the host's rounding
    double maxDeviation = 0.0;
    std::size_t firstOutside = 0;
    int firstOutsideChannel = -1;
    float oursThere = 0.0f, hostThere = 0.0f;
    std::size_t firstMoved = 0;
    int firstMovedChannel = -1;
};

void compareChannel(Comparison& c, int channel, const std::vector<float>& ours, const std::vector<float>& host,
                    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        ++c.compared;
        if (std::bit_cast<std::uint32_t>(ours[i]) == std::bit_cast<std::uint32_t>(host[i]))
            continue;
        if (c.moved == 0 || i < c.firstMoved) {
            c.firstMoved = i;
            c.firstMovedChannel = channel;
        }
        ++c.moved;
        const double d = std::fabs(static_cast<double>(ours[i]) - static_cast<double>(host[i]));
        if (!(d <= c.maxDeviation))
            c.maxDeviation = d;
        if (!withinHostRounding(ours[i], host[i])) {
            if (c.outside == 0 || i < c.firstOutside) {
                c.firstOutside = i;
                c.firstOutsideChannel = channel;
                c.oursThere = ours[i];
                c.hostThere = host[i];
            }
            ++c.outside;
        }
    }
}

Comparison compare(const Stereo& ours, const Stereo& host, std::size_t count)
{
    Comparison c;
    compareChannel(c, 0, ours.left, host.left, count);
    compareChannel(c, 1, ours.right, host.right, count);
    return c;
}

void printComparison(const char* what, const Comparison& c)
{
    std::printf("%s: %zu samples, %zu not bit for bit (%.1f%%), max deviation %.3g, %zu beyond the host's rounding\n",
                what, c.compared, c.moved, c.compared ? 100.0 * static_cast<double>(c.moved) / c.compared : 0.0,
                c.maxDeviation, c.outside);
    if (c.outside)
        std::printf("  first at frame %zu, %s: ours %.9g, host %.9g\n", c.firstOutside,
                    c.firstOutsideChannel == 0 ? "left" : "right", c.oursThere, c.hostThere);
}

struct Setting {
    VstInt32 index;
    float value;
};

std::vector<Setting> parseSettings(int argc, char** argv, int first)
{
    std::vector<Setting> settings;
    for (int i = first; i < argc; ++i) {
        const char* text = argv[i];
        char* end = nullptr;
        const long index = std::strtol(text, &end, 10);
        if (end == text || *end != '=')
            throw std::runtime_error(std::string("want IDX=VALUE, not ") + text);
        const char* valueText = end + 1;
        // The host reads the value as a double and hands the effect a float.
        const double value = std::strtod(valueText, &end);
        if (end == valueText || *end != '\0')
            throw std::runtime_error(std::string("want IDX=VALUE, not ") + text);
        settings.push_back({static_cast<VstInt32>(index), static_cast<float>(value)});
    }
    return settings;
}

int parseRate(const char* text)
{
    char* end = nullptr;
    const long rate = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || rate < 8000 || rate > 384000)
        throw std::runtime_error(std::string("want a sample rate from 8000 to 384000, not ") + text);
    return static_cast<int>(rate);
}

// The effect as a host prepares it: rate, block size, switched on, then
// the parameter values.
void prepare(const vst2::HostedEffect& effect, int rate, int block, const std::vector<Setting>& settings)
{
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    effect.dispatch(effSetBlockSize, 0, block);
    effect.dispatch(effMainsChanged, 0, 1);
    for (const Setting& s : settings)
        effect.setParameter(s.index, s.value);
}

// Runs silentBlocks blocks of silence, then the first frames of input, in
// blocks of the host's size through processReplacing.
Stereo renderInProcess(const vst2::PluginLibrary& library, const Stereo& input, std::size_t frames, int block,
                       int silentBlocks, const std::vector<Setting>& settings)
{
    vst2::HostedEffect effect(library);
    prepare(effect, input.rate, block, settings);
    std::vector<float> silence(block, 0.0f), scratchLeft(block), scratchRight(block);
    for (int b = 0; b < silentBlocks; ++b)
        effect.processStereo(true, silence.data(), silence.data(), scratchLeft.data(), scratchRight.data(), block);
    Stereo output;
    output.rate = input.rate;
    output.left.resize(frames);
    output.right.resize(frames);
    for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(block)) {
        const VstInt32 n = static_cast<VstInt32>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - at));
        effect.processStereo(true, input.left.data() + at, input.right.data() + at, output.left.data() + at,
                             output.right.data() + at, n);
    }
    return output;
}

int runMaterial(const std::string& path, int rate)
{
    writeWav(path, material(rate));
    std::printf("wrote %s\n", path.c_str());
    return 0;
}

bool sameShape(const Stereo& input, const Stereo& host)
{
    if (host.rate != input.rate || host.frames() != input.frames()) {
        std::printf("the render has %zu frames at %d Hz, the input %zu at %d Hz\n", host.frames(), host.rate,
                    input.frames(), input.rate);
        return false;
    }
    return true;
}

int runSame(const std::string& inputPath, const std::string& hostPath)
{
    const Stereo input = readWav(inputPath);
    const Stereo host = readWav(hostPath);
    if (!sameShape(input, host))
        return 1;
    const Comparison c = compare(input, host, input.frames());
    printComparison("through the file player alone", c);
    return c.outside == 0 ? 0 : 1;
}

int runCompare(const std::string& inputPath, const std::string& hostPath, const std::vector<Setting>& settings)
{
    const Stereo input = readWav(inputPath);
    const Stereo host = readWav(hostPath);
    if (!sameShape(input, host))
        return 1;
    const vst2::PluginLibrary& library = builtPlugin();
    // The first count whose opening matches and then the whole render. With
    // a slow LFO the openings after neighbouring counts differ by less than
    // the host's rounding, so a match of the opening alone is not enough.
    const std::size_t opening = std::min<std::size_t>(kOpening, input.frames());
    int closest = 0;
    Comparison closestOpening;
    int candidates = 0;
    for (int blocks = 0; blocks <= kMaxPrerollBlocks; ++blocks) {
        const Comparison start =
            compare(renderInProcess(library, input, opening, kArdourBlock, blocks, settings), host, opening);
        if (start.outside != 0) {
            if (blocks == 0 || start.outside < closestOpening.outside) {
                closest = blocks;
                closestOpening = start;
            }
            continue;
        }
        ++candidates;
        const Comparison whole = compare(renderInProcess(library, input, input.frames(), kArdourBlock, blocks, settings),
                                         host, input.frames());
        if (whole.outside == 0) {
            std::printf("the host ran %d silent blocks of %d samples before the material\n", blocks, kArdourBlock);
            printComparison("through the plug-in", whole);
            return 0;
        }
        std::printf("after %d silent blocks the opening matches, the whole render does not:\n", blocks);
        printComparison("  through the plug-in", whole);
    }
    if (candidates == 0) {
        std::printf("the opening of the render matches no run after 0 to %d silent blocks of %d samples;"
                    " closest after %d:\n",
                    kMaxPrerollBlocks, kArdourBlock, closest);
        printComparison("opening", closestOpening);
    } else {
        std::printf("no run after 0 to %d silent blocks of %d samples matches the whole render\n",
                    kMaxPrerollBlocks, kArdourBlock);
    }
    return 1;
}

// Each check on a line of its own, "pass:" or "FAIL:" first.
bool report(bool passed, const std::string& what)
{
    std::printf("%s: %s\n", passed ? "pass" : "FAIL", what.c_str());
    return passed;
}

int runPlayed(const std::string& materialPath, const std::string& inputPath)
{
    const Stereo material = readWav(materialPath);
    const Stereo input = readWav(inputPath);
    const std::size_t frames = material.frames() / kLmmsBlock * kLmmsBlock;
    if (input.rate != material.rate || input.frames() < frames) {
        std::printf("FAIL: the render has %zu frames at %d Hz, not at least %zu at %d Hz\n", input.frames(), input.rate,
                    frames, material.rate);
        return 1;
    }
    const Comparison c = compare(material, input, frames);
    const bool passed = report(c.moved == 0, "LMMS played the material unchanged in its first " +
                                                 std::to_string(frames) + " frames; they differ in " +
                                                 std::to_string(c.moved) + " samples");
    return passed ? 0 : 1;
}

int runExact(const std::string& inputPath, const std::string& hostPath, const std::vector<Setting>& settings)
{
    const Stereo input = readWav(inputPath);
    const Stereo host = readWav(hostPath);
    if (!sameShape(input, host)) {
        report(false, "the render has the rate and length of its input");
        return 1;
    }
    try {
        builtPlugin();
    } catch (const vst2::PluginError& error) {
        report(false, error.what());
        return 1;
    }
    const vst2::PluginLibrary& library = builtPlugin();
    const std::size_t frames = input.frames();
    const auto differing = [](const Comparison& c) {
        std::string text = std::to_string(c.moved) + " of " + std::to_string(c.compared) + " samples";
        if (c.moved) {
            char where[96];
            std::snprintf(where, sizeof where, " (the first at frame %zu %s, by up to %.3g)", c.firstMoved,
                          c.firstMovedChannel == 0 ? "left" : "right", c.maxDeviation);
            text += where;
        }
        return text;
    };
    // A host that passes the audio by, or that runs the effect without
    // handing it the values, fails one of the first two checks whatever the
    // third finds.
    const Comparison asInput = compare(input, host, frames);
    bool passed = report(asInput.moved != 0, "the render differs from its input in " + differing(asInput));
    const Comparison atDefaults =
        compare(renderInProcess(library, input, frames, kLmmsBlock, 0, {}), host, frames);
    passed &= report(atDefaults.moved != 0,
                     "the render differs from the effect's at its default values in " + differing(atDefaults));
    const Comparison chosen = compare(renderInProcess(library, input, frames, kLmmsBlock, 0, settings), host, frames);
    passed &= report(chosen.moved == 0, "the render is the library's in-process at " + std::to_string(kLmmsBlock) +
                                            "-frame blocks, bit for bit; it differs in " + differing(chosen));
    return passed ? 0 : 1;
}

int runNames()
{
    const vst2::PluginLibrary& library = builtPlugin();
    const vst2::HostedEffect effect(library);
    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        char name[64] = {};
        effect.dispatch(effGetParamName, i, 0, name);
        std::printf("PARAM %d: label=\"%s\"\n", i, name);
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: morvanta-render-check material OUT.wav [RATE]\n"
                         "       morvanta-render-check same IN.wav HOST.wav\n"
                         "       morvanta-render-check compare IN.wav HOST.wav IDX=VALUE...\n"
                         "       morvanta-render-check played MATERIAL.wav IN.wav\n"
                         "       morvanta-render-check exact IN.wav HOST.wav IDX=VALUE...\n"
                         "       morvanta-render-check names\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "material" && (argc == 3 || argc == 4))
            return runMaterial(argv[2], argc == 4 ? parseRate(argv[3]) : kDefaultRate);
        if (command == "same" && argc == 4)
            return runSame(argv[2], argv[3]);
        if (command == "compare" && argc >= 4)
            return runCompare(argv[2], argv[3], parseSettings(argc, argv, 4));
        if (command == "played" && argc == 4)
            return runPlayed(argv[2], argv[3]);
        if (command == "exact" && argc >= 4)
            return runExact(argv[2], argv[3], parseSettings(argc, argv, 4));
        if (command == "names" && argc == 2)
            return runNames();
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvanta-render-check: %s\n", e.what());
        return 1;
    }
}
