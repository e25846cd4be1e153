/*
 * Plays long streams from fixed seeds through an LV2 plug-in's descriptor and records both output
 * channels, so that two builds' results can be compared. A port set's position in the list,
 * together with the switch, decides the stream's rate, block lengths, buffer layout, name and the
 * set it changes to half way. The control ports are connected once and then changed through the
 * array they point at, while the audio ports are connected again for every block.
 */
#include "Lv2Table.h"

#include "PortableSignal.h"
#include "StreamTable.h"

#include "DynamicLibrary.h"
#include "lv2/Ports.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using Ports = std::array<float, kNumParameters>;

// The ranges of the description (Morvanta.ttl): drive and gain in dB, the
// LFO's rate in Hz, its depth and offset as factors, the switch.
constexpr Ports kDefaults = {7.8267808f, 0.0669858381f, 0.00390625047f, 0.00390625047f, -1.8061806f, 0.0f};
constexpr Ports kMinimum = {-15.6535606f, 0.0441941731f, 0.00195312523f, 0.00195312523f, -27.092701f, 0.0f};
constexpr Ports kMaximum = {62.6142387f, 2.82842708f, 2.00000024f, 2.00000024f, 9.0309f, 1.0f};

// The switch stays as each stream sets it.
std::vector<Ports> settings()
{
    // Positions matter: they number the streams and pick their rates, so a set inserted here
    // shifts the streams after it. Even one appended alters what the last five sets change to, as
    // that wraps around the count.
    std::vector<Ports> all = {kDefaults, kMinimum, kMaximum};
    for (int index = 0; index < kOversample; ++index) {
        for (const Ports* end : {&kMinimum, &kMaximum}) {
            all.push_back(kDefaults);
            all.back()[static_cast<std::size_t>(index)] = (*end)[static_cast<std::size_t>(index)];
        }
    }
    PortableSignal random(0x510E527Fu);
    for (int set = 0; set < 8; ++set) {
        Ports ports = kDefaults;
        for (std::size_t index = 0; index < kOversample; ++index) {
            // The top 24 bits of a 32-bit word fit a float's significand, so the conversion is
            // exact and u lies in [0, 1). For u = 0.5, port 0 gets -15.6535606 + 0.5 * 78.2677993,
            // about 23.48.
            const float u = static_cast<float>(random.word() >> 8) * 0x1p-24f;
            ports[index] = kMinimum[index] + u * (kMaximum[index] - kMinimum[index]);
        }
        all.push_back(ports);
    }
    all.push_back({80.0f, 10.0f, 3.0f, 5.0f, 20.0f, 0.0f});
    all.push_back({-40.0f, 0.0f, -1.0f, 0.001f, -100.0f, 0.0f});
    all.push_back({std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(),
                   0.0f, 0.0f});
    return all;
}

constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 22050.0};

// An instance made through the descriptor; every call goes through the
// guard.
class GuardedInstance {
public:
    // The descriptor and the guard are held by reference, so both must outlive the instance. If
    // instantiate gives null, the object tests false and its destructor skips cleanup.
    GuardedInstance(const LV2_Descriptor& descriptor, double rate, const char* bundle, CallGuard& guard)
        : descriptor(descriptor), guard(guard)
    {
        call([&] {
            const LV2_Feature* const features[] = {nullptr};
            handle = descriptor.instantiate(&descriptor, rate, bundle, features);
        });
    }
    ~GuardedInstance()
    {
        if (handle)
            call([&] { descriptor.cleanup(handle); });
    }
    GuardedInstance(const GuardedInstance&) = delete;
    GuardedInstance& operator=(const GuardedInstance&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    void connect(std::uint32_t port, void* data) { call([&] { descriptor.connect_port(handle, port, data); }); }
    void activate() { call([&] { descriptor.activate(handle); }); }
    void deactivate() { call([&] { descriptor.deactivate(handle); }); }
    void run(std::uint32_t frames) { call([&] { descriptor.run(handle, frames); }); }

private:
    template <typename Function>
    void call(Function function)
    {
        // guard.invoke takes a plain function pointer and a context, so a lambda without captures
        // turns the context back into the callable. That callable is a parameter here and ends
        // when call returns.
        guard.before();
        guard.invoke([](void* context) { (*static_cast<Function*>(context))(); }, &function);
        guard.after();
    }

    const LV2_Descriptor& descriptor;
    CallGuard& guard;
    LV2_Handle handle = nullptr;
};

struct Lv2Case {
    std::string name;
    double rate;
    Ports start, later;
    bool inPlace;
    int firstBlock;
};

void runStream(const LV2_Descriptor& descriptor, const std::string& bundle, CallGuard& guard, const Lv2Case& c,
               Observations& out)
{
    GuardedInstance instance(descriptor, c.rate, bundle.c_str(), guard);
    if (!instance) {
        out.add(c.name + "/created", "no");
        return;
    }
    // The ports are connected to this array itself, so assigning to it later changes what the
    // plug-in reads without another call.
    Ports ports = c.start;
    for (std::uint32_t index = 0; index < kNumParameters; ++index)
        instance.connect(index, &ports[index]);
    instance.activate();

    const int frames = streamFrames();
    std::vector<float> in[2] = {streamMaterial(0x9B05688Cu, 1), streamMaterial(0x1F83D9ABu, 5)};
    // Done before the copies below, so that in-place streams carry the NaNs and the infinity too.
    spoilStreamMaterial(in);
    PortableSignal prefill(0x5BE0CD19u);
    std::vector<float> output[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                    std::vector<float>(static_cast<std::size_t>(frames))};
    for (int ch = 0; ch < 2; ++ch) {
        for (float& y : output[ch])
            y = prefill.noise();
        if (c.inPlace)
            output[ch] = in[ch];
    }

    int block = c.firstBlock;
    for (int done = 0; done < frames; ++block) {
        const int length = std::min(streamBlockLength(block), frames - done);
        // A stream has 81920 frames, so the values change at the start of the one block that
        // reaches frame 40960. A block from 38000 to 42096 would have the later values from 38000
        // on.
        if (done < frames / 2 && done + length >= frames / 2)
            ports = c.later;
        if (done < 3 * frames / 4 && done + length >= 3 * frames / 4) {
            instance.deactivate();
            instance.activate();
        }
        const std::size_t at = static_cast<std::size_t>(done);
        float* const inputs[2] = {(c.inPlace ? output : in)[0].data() + at, (c.inPlace ? output : in)[1].data() + at};
        instance.connect(kInputLeft, inputs[0]);
        instance.connect(kInputRight, inputs[1]);
        instance.connect(kOutputLeft, output[0].data() + at);
        instance.connect(kOutputRight, output[1].data() + at);
        instance.run(static_cast<std::uint32_t>(length));
        done += length;
    }
    instance.deactivate();

    for (int ch = 0; ch < 2; ++ch)
        observeStreamOutput(out, c.name + "/" + "LR"[ch] + "/", output[ch]);
}

} // namespace

bool runLv2StreamTable(const char* binary, CallGuard& guard, Observations& out)
{
    const DynamicLibrary library(binary);
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(library.symbol("lv2_descriptor"));
    const LV2_Descriptor* descriptor = nullptr;
    if (entry) {
        guard.before();
        descriptor = entry(0);
        guard.after();
    }
    if (!descriptor)
        return false;
    out.text("lv2-descriptor/uri", descriptor->URI);

    // The bundle's folder, with the trailing slash a host passes.
    std::string bundle = binary;
    // For "/a/m.lv2/m.so" this leaves "/a/m.lv2/". Without a slash, npos + 1 wraps to 0 and the
    // whole string is erased.
    bundle.erase(bundle.find_last_of('/') + 1);

    const std::vector<Ports> all = settings();
    const int count = static_cast<int>(all.size());
    for (int k = 0; k < count; ++k) {
        for (bool oversampled : {false, true}) {
            Lv2Case c;
            // The shift by one gives a set's two runs different rates and layouts. For k = 2 the
            // direct run is at 96000 Hz with separate buffers; the oversampled one is at 22050 Hz
            // in place, and its first block index, 17, means 100 frames.
            const int variant = oversampled ? k + 1 : k;
            c.rate = kRates[static_cast<std::size_t>(variant) % std::size(kRates)];
            c.start = all[static_cast<std::size_t>(k)];
            c.later = all[static_cast<std::size_t>((k + 5) % count)];
            // Overwrites what the sets hold for the switch, in both halves, so a stream stays on
            // one path.
            c.start[kOversample] = c.later[kOversample] = oversampled ? 1.0f : 0.0f;
            c.inPlace = variant % 2 == 1;
            c.firstBlock = 3 * k + (oversampled ? 11 : 0);
            char name[64];
            std::snprintf(name, sizeof name, "lv2-stream-%02d-%s-%d-%s", k, oversampled ? "os1" : "os0",
                          static_cast<int>(c.rate), c.inPlace ? "in-place" : "separate");
            c.name = name;
            runStream(*descriptor, bundle, guard, c, out);
        }
    }
    return true;
}
