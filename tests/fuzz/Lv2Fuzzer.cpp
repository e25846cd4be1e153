// libFuzzer host of the LV2 binary, differential: its input becomes a
// host's calls on two instances made through lv2_descriptor, one getting
// them as a hostile host makes them (ports that do not exist, control ports
// moved to new buffers between runs, outputs full of junk or in place,
// deactivate without activate, rates no signal has), the other in clean
// form (see DifferentialHost.h). Both get the same control values, any
// bits; the toggle's clean value is its 0 or 1.
#include "DifferentialHost.h"

#include "DynamicLibrary.h"
#include "lv2/Ports.h"

#include <lv2/core/lv2.h>

#include <array>
#include <memory>

namespace {

using fuzz::fail;

constexpr std::uint32_t kControls = kNumParameters;
constexpr std::uint32_t kSwitch = 5;

const LV2_Descriptor* descriptor()
{
    // The statics are set once, in this order, on the first call; the library stays loaded, so the
    // descriptor's functions remain callable for every later input.
    static const DynamicLibrary library(MORVANTA_LV2_BINARY_PATH);
    using Entry = const LV2_Descriptor* (*)(std::uint32_t);
    static const auto entry = reinterpret_cast<Entry>(library.symbol("lv2_descriptor"));
    if (!entry)
        fail("the LV2 binary has no lv2_descriptor");
    static const LV2_Descriptor* found = entry(0);
    if (!found)
        fail("lv2_descriptor(0) is null");
    return found;
}

// Not to be copied or moved: the plugin holds pointers into controls, and a second owner of the
// handle would clean it up twice.
struct Instance {
    LV2_Handle handle = nullptr;
    std::array<float, kControls> controls{};

    explicit Instance(double rate)
    {
        const LV2_Feature* const features[] = {nullptr};
        handle = descriptor()->instantiate(descriptor(), rate, MORVANTA_LV2_BUNDLE_PATH, features);
    }
    ~Instance()
    {
        // A refused rate leaves the handle null, and the main loop relies on that case being
        // destroyed without a cleanup call.
        if (handle)
            descriptor()->cleanup(handle);
    }
    void connect(std::uint32_t port, void* data) { descriptor()->connect_port(handle, port, data); }
};

struct Pair {
    double rate;
    std::unique_ptr<Instance> hostile, clean;
    // Stays true for the life of the pair, through restart() too: an unbounded signal may leave
    // traces in the instances' state, so later outputs are no longer required to be finite.
    bool heardUnbounded = false;

    explicit Pair(double r) : rate(r), hostile(new Instance(r)), clean(new Instance(r))
    {
        if (!hostile->handle || !clean->handle)
            fail("instantiate failed at a rate it takes");
        for (std::uint32_t i = 0; i < kControls; ++i) {
            hostile->connect(i, &hostile->controls[i]);
            clean->connect(i, &clean->controls[i]);
        }
        // The ports already point into controls, so values written here or by setControl() are
        // there for the next run without connecting again.
        hostile->controls = clean->controls = {20.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f};
        descriptor()->activate(hostile->handle);
        descriptor()->activate(clean->handle);
    }

    void setControl(FuzzedDataProvider& data)
    {
        const std::uint32_t port = data.ConsumeIntegralInRange<std::uint32_t>(0, kControls - 1);
        float value;
        // One draw in four gives any bits, one a value from -200 to 200, and half stay within 0 to
        // 20.
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0:
            value = fuzz::anyFloat(data);
            break;
        case 1:
            value = data.ConsumeFloatingPointInRange(-200.0f, 200.0f);
            break;
        default:
            value = data.ConsumeFloatingPointInRange(0.0f, 20.0f);
            break;
        }
        hostile->controls[port] = value;
        // The switch turns on from 0.5: 0.5 gives 1, 0.49 gives 0, and a NaN fails the comparison
        // and gives 0. The hostile instance gets the raw value and must act the same.
        clean->controls[port] = port == kSwitch ? (value >= 0.5f ? 1.0f : 0.0f) : value;
    }

    void process(FuzzedDataProvider& data)
    {
        const std::uint32_t frames = data.ConsumeIntegralInRange<std::uint32_t>(0, 1200);
        const std::size_t n = std::max<std::uint32_t>(frames, 1);
        const fuzz::Signal in(data, n);
        const bool inPlace = data.ConsumeBool();
        const float junk = fuzz::anyFloat(data);

        // A host may hand the control ports new buffers before a run.
        std::array<float, kControls> moved = hostile->controls;
        if (data.ConsumeBool())
            for (std::uint32_t i = 0; i < kControls; ++i)
                hostile->connect(i, &moved[i]);
        // Ports that do not exist: their buffers are not touched.
        std::array<float, 4> stray = {junk, junk, junk, junk};
        hostile->connect(kNumPorts + data.ConsumeIntegral<std::uint16_t>(), stray.data());

        // The hostile outputs start as junk and the clean ones as zeros, so an instance that adds
        // to its output instead of overwriting it makes the two differ.
        std::vector<float> hIn[2] = {in.left, in.right}, hOut[2] = {std::vector<float>(n, junk),
                                                                  std::vector<float>(n, junk)};
        std::vector<float> cIn[2] = {in.left, in.right}, cOut[2] = {std::vector<float>(n), std::vector<float>(n)};
        for (std::uint32_t c = 0; c < 2; ++c) {
            hostile->connect(kInputLeft + c, hIn[c].data());
            hostile->connect(kOutputLeft + c, inPlace ? hIn[c].data() : hOut[c].data());
            clean->connect(kInputLeft + c, cIn[c].data());
            clean->connect(kOutputLeft + c, cOut[c].data());
        }
        const std::vector<float> untouched = inPlace ? hIn[0] : hOut[0];
        descriptor()->run(hostile->handle, frames);
        descriptor()->run(clean->handle, frames);
        // moved ends with this function, so the ports must return to the member array before the
        // next run.
        for (std::uint32_t i = 0; i < kControls; ++i)
            hostile->connect(i, &hostile->controls[i]);
        for (float s : stray)
            if (std::bit_cast<std::uint32_t>(s) != std::bit_cast<std::uint32_t>(junk))
                fail("a port that does not exist was written");
        // moved was copied before the run. Whichever of the two arrays the ports pointed at, a
        // write into it makes the pair differ.
        for (std::uint32_t i = 0; i < kControls; ++i)
            if (std::bit_cast<std::uint32_t>(moved[i]) != std::bit_cast<std::uint32_t>(hostile->controls[i]))
                fail("a control port was written", i);
        if (frames == 0) {
            fuzz::sameBits(inPlace ? hIn[0].data() : hOut[0].data(), untouched.data(), n, "no frames wrote samples");
            return;
        }
        if (!inPlace)
            fuzz::sameBits(hIn[0].data(), in.left.data(), n, "the input was written");
        // Set after the return for empty blocks, so a signal that was not run does not count.
        heardUnbounded = heardUnbounded || !in.bounded;
        for (std::uint32_t c = 0; c < 2; ++c) {
            const float* h = inPlace ? hIn[c].data() : hOut[c].data();
            fuzz::sameBits(h, cOut[c].data(), frames, "the instances' outputs differ");
            // Checking the clean output is enough, as the hostile one has just been found equal
            // bit for bit.
            if (fuzz::ordinaryRate(rate) && !heardUnbounded)
                fuzz::finite(cOut[c].data(), frames, "an output is not finite");
        }
    }

    void restart(FuzzedDataProvider& data)
    {
        // Out of order: deactivate again, which changes nothing.
        descriptor()->deactivate(hostile->handle);
        if (data.ConsumeBool())
            descriptor()->deactivate(hostile->handle);
        descriptor()->deactivate(clean->handle);
        descriptor()->activate(hostile->handle);
        descriptor()->activate(clean->handle);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    descriptor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    std::unique_ptr<Pair> pair;
    while (data.remaining_bytes() > 0) {
        // With no pair the draw is skipped, so the first step is a rate; afterwards about one step
        // in sixteen changes it.
        if (!pair || data.ConsumeIntegralInRange(0, 15) == 0) {
            const double rate = fuzz::sampleRate(data);
            if (!fuzz::takenRate(rate)) {
                // A refused rate must give a null handle; an existing pair goes on at its old
                // rate.
                const Instance refused(rate);
                if (refused.handle)
                    fail("instantiate took a rate below the lowest");
                continue;
            }
            // The new pair is built before the old one goes, so for a moment four instances exist
            // side by side.
            pair = std::make_unique<Pair>(rate);
            continue;
        }
        switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1:
            pair->setControl(data);
            break;
        case 2:
        case 3:
        case 4:
            pair->process(data);
            break;
        case 5:
            pair->restart(data);
            break;
        }
    }
    return 0;
}
