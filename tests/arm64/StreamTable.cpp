#include "StreamTable.h"

#include "GuardedEffect.h"
#include "PortableSignal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kNumParameters = 6;
constexpr VstInt32 kBlockSize = 4096;
constexpr int kDigestFrames = 4096;

// Parameters 0 to 4 at their defaults; each in turn at 0, 0.5 and 1; random
// values in [0, 1); and beyond both ends, where every curve still gives a
// finite quantity (raw values far enough outside overflow, which the host
// scenario covers).
std::vector<std::vector<float>> settings()
{
    const std::vector<float> defaults = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f};
    std::vector<std::vector<float>> all = {defaults};
    for (int index = 0; index < kNumParameters - 1; ++index)
        for (float value : {0.0f, 0.5f, 1.0f}) {
            all.push_back(defaults);
            all.back()[static_cast<std::size_t>(index)] = value;
        }
    PortableSignal random(0x6A09E667u);
    for (int set = 0; set < 22; ++set) {
        all.emplace_back();
        for (int index = 0; index < kNumParameters - 1; ++index)
            all.back().push_back(static_cast<float>(random.word() >> 8) * 0x1p-24f);
    }
    all.push_back({1.5f, 1.2f, 1.4f, 1.3f, 1.2f});
    all.push_back({-0.5f, -1.0f, -0.3f, -0.2f, -0.4f});
    all.push_back({2.0f, 0.0f, 1.0f, 0.9f, 1.1f});
    return all;
}

// Where the effect reads and writes: each channel apart, in place, or
// channel 0's output as channel 1's input (which the effect must process
// one channel after the other).
enum class Layout { separate, inPlace, chained };
constexpr const char* kLayoutNames[] = {"separate", "in-place", "chained"};

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
constexpr float kDirectSwitch[] = {0.0f, 0.25f, 0.49999997f};
constexpr float kOversampledSwitch[] = {1.0f, 0.5f, 0.75f};

// Block lengths around every power of two the loops care about, the
// pipeline's depth and the oversampler's chunk included.
constexpr int kBlockLengths[] = {1,   2,   3,   4,   5,   7,   8,    9,    15,   16,   17,   31,   32,
                                 33,  63,  64,  65,  100, 127, 128,  129,  255,  256,  257,  511,  512,
                                 513, 1000, 1023, 1024, 1025, 2047, 2048, 2049, 3000, 4095, 4096};

// The material of one channel: stretches of noise at a level, silence long
// enough for every state to decay into subnormal floats, subnormal noise.
struct Stretch {
    int frames;
    float level; // 0: silence; a negative level -e: noise scaled by 2^e
};
constexpr Stretch kStretches[] = {
    {8192, 1.0f}, {8192, 8.0f}, {16384, 0.0f}, {8192, -130.0f},
    {8192, 0.25f}, {16384, 0.0f}, {8192, 1e-36f}, {8192, 1000.0f},
};

} // namespace

int streamFrames()
{
    int frames = 0;
    for (const Stretch& stretch : kStretches)
        frames += stretch.frames;
    return frames;
}

int streamBlockLength(int block) { return kBlockLengths[static_cast<std::size_t>(block) % std::size(kBlockLengths)]; }

std::vector<float> streamMaterial(std::uint32_t seed, int firstStretch)
{
    PortableSignal signal(seed);
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(streamFrames()));
    constexpr int kCount = static_cast<int>(std::size(kStretches));
    for (int s = 0; s < kCount; ++s) {
        const Stretch& stretch = kStretches[(firstStretch + s) % kCount];
        for (int i = 0; i < stretch.frames; ++i) {
            const float x = signal.noise();
            samples.push_back(stretch.level < 0.0f ? std::ldexp(x, static_cast<int>(stretch.level))
                                                   : stretch.level * x);
        }
    }
    return samples;
}

namespace {

std::string hex64(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string hex32(float x)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(std::bit_cast<std::uint32_t>(x)));
    return text;
}

// FNV-1a over the bytes of each sample's bits, least significant first;
// every NaN counts as one value. Processors make different NaNs: x86's
// default NaN has the sign bit set where ARM's has it clear, and where two
// NaNs meet (a state already NaN and a signalling NaN coming in), SSE2 passes
// on the first operand and ARM the signalling one.
std::uint64_t digest(const float* samples, int count)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(samples[i]);
        if (std::isnan(samples[i]))
            bits = 0x7FC00000u;
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

} // namespace

void observeStreamOutput(Observations& out, const std::string& prefix, const std::vector<float>& output)
{
    long nans = 0;
    for (float y : output)
        nans += std::isnan(y) ? 1 : 0;
    out.number(prefix + "nans", nans);
    const int frames = static_cast<int>(output.size());
    for (int start = 0; start < frames; start += kDigestFrames) {
        const int count = std::min(kDigestFrames, frames - start);
        char chunk[16];
        std::snprintf(chunk, sizeof chunk, "%03d", start / kDigestFrames);
        out.add(prefix + chunk, hex64(digest(output.data() + start, count)));
    }
}

void spoilStreamMaterial(std::vector<float> (&in)[2])
{
    const std::size_t frames = in[0].size();
    in[0][frames - 3000] = std::bit_cast<float>(0xFFC12345u);
    in[1][frames - 3500] = std::numeric_limits<float>::infinity();
    in[1][frames - 1500] = std::bit_cast<float>(0x7F854321u);
}

namespace {

struct StreamCase {
    std::string name;
    float rate;
    std::vector<float> start, later;
    float oversample;
    Layout layout;
    int firstBlock; // where in kBlockLengths the stream's blocks start
};

void runStream(vst2::EntryPoint entry, CallGuard& guard, const StreamCase& c, Observations& out)
{
    GuardedEffect effect(entry, guard);
    if (!effect) {
        out.add(c.name + "/created", "no");
        return;
    }
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
    effect.dispatch(effSetBlockSize, 0, kBlockSize);
    effect.dispatch(effMainsChanged, 0, 1);
    const auto set = [&](const std::vector<float>& raw) {
        for (VstInt32 index = 0; index < kNumParameters - 1; ++index)
            effect.setParameter(index, raw[static_cast<std::size_t>(index)]);
        effect.setParameter(kNumParameters - 1, c.oversample);
    };
    set(c.start);

    const int frames = streamFrames();
    std::vector<float> in[2] = {streamMaterial(0x243F6A88u, 0), streamMaterial(0x85A308D3u, 3)};
    spoilStreamMaterial(in);
    PortableSignal prefill(0x13198A2Eu);
    std::vector<float> output[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                    std::vector<float>(static_cast<std::size_t>(frames))};
    for (int ch = 0; ch < 2; ++ch) {
        for (float& y : output[ch])
            y = prefill.noise();
        if (c.layout == Layout::inPlace)
            output[ch] = in[ch];
    }

    int block = c.firstBlock;
    for (int done = 0, step = 0; done < frames; ++block, ++step) {
        // The second half at other values; at three quarters the effect is
        // switched off and on, which clears its states.
        const int length = std::min(streamBlockLength(block), frames - done);
        if (done < frames / 2 && done + length >= frames / 2)
            set(c.later);
        if (done < 3 * frames / 4 && done + length >= 3 * frames / 4) {
            effect.dispatch(effMainsChanged, 0, 0);
            effect.dispatch(effMainsChanged, 0, 1);
        }
        const std::size_t at = static_cast<std::size_t>(done);
        float* inputs[2] = {in[0].data() + at, in[1].data() + at};
        float* outputs[2] = {output[0].data() + at, output[1].data() + at};
        if (c.layout == Layout::inPlace) {
            inputs[0] = outputs[0];
            inputs[1] = outputs[1];
        } else if (c.layout == Layout::chained) {
            inputs[1] = outputs[0];
        }
        effect.process(step % 3 != 2, inputs, outputs, length);
        done += length;
    }
    effect.dispatch(effMainsChanged, 0, 0);

    for (int ch = 0; ch < 2; ++ch)
        observeStreamOutput(out, c.name + "/" + "LR"[ch] + "/", output[ch]);
}

} // namespace

void runStreamTable(vst2::EntryPoint entry, CallGuard& guard, Observations& out)
{
    const std::vector<std::vector<float>> all = settings();
    const int count = static_cast<int>(all.size());
    for (int k = 0; k < count; ++k) {
        for (bool oversampled : {false, true}) {
            StreamCase c;
            const int variant = oversampled ? k + 1 : k;
            c.rate = kRates[variant % std::size(kRates)];
            c.start = all[static_cast<std::size_t>(k)];
            c.later = all[static_cast<std::size_t>((k + 7) % count)];
            c.oversample = oversampled ? kOversampledSwitch[k % 3] : kDirectSwitch[k % 3];
            c.layout = static_cast<Layout>(variant % 3);
            c.firstBlock = 5 * k + (oversampled ? 17 : 0);
            char name[64];
            std::snprintf(name, sizeof name, "stream-%02d-%s-%d-%s", k, oversampled ? "os1" : "os0",
                          static_cast<int>(c.rate), kLayoutNames[static_cast<int>(c.layout)]);
            c.name = name;
            runStream(entry, guard, c, out);
        }
    }
}

void runTextTable(vst2::EntryPoint entry, CallGuard& guard, Observations& out)
{
    std::vector<float> raws;
    for (int k = 0; k <= 4096; ++k)
        raws.push_back(static_cast<float>(k) / 4096.0f);
    for (float x : {-1.0f, -0.001f, 1.001f, 1.5f, 2.0f, 10.0f, 1e10f, -1e10f, 1e-40f, -0.0f,
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        raws.push_back(x);
    PortableSignal random(0xBB67AE85u);
    for (int k = 0; k < 1024; ++k) {
        // Any bit pattern, and values in [0, 1) with all their digits.
        raws.push_back(std::bit_cast<float>(random.word()));
        raws.push_back(static_cast<float>(random.word() >> 8) * 0x1p-24f);
    }

    GuardedEffect effect(entry, guard);
    if (!effect) {
        out.add("text-table/created", "no");
        return;
    }
    effect.dispatch(effOpen);
    for (VstInt32 index = 0; index < kNumParameters; ++index) {
        const std::string check = "text-table-" + std::to_string(index) + "/";
        for (float raw : raws) {
            const std::string name = check + hex32(raw);
            effect.setParameter(index, raw);
            out.bits(name + "/value", effect.getParameter(index));
            effect.text(out, name + "/display", effGetParamDisplay, index);
        }
    }
}
