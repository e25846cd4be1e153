// The plug-in as an LV2 host drives it: the descriptor of the built bundle's
// binary, instances made and run through its functions, the results compared
// bit for bit with the VST 2.x library driven the same way.
#include "Lv2Plugin.h"
#include "plugin/PortMapping.h"
#include "lv2/Ports.h"
#include "support/AllocationCounter.h"
#include "support/HostFloatingPointMode.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr float kSentinel = -1234.5f;

// Port values for all six controls: Drive 40 dB, LFO Rate 2 Hz, LFO Depth
// 0.3, LFO Offset 0.05, Gain -3 dB, and the path. The VST 2.x library gets
// the raw values they map to (PortMappingTest checks the mapping).
struct Setting {
    float ports[kNumParameters];
};
constexpr Setting kDirect{{40.0f, 2.0f, 0.3f, 0.05f, -3.0f, 0.0f}};
constexpr Setting kOversampled{{40.0f, 2.0f, 0.3f, 0.05f, -3.0f, 1.0f}};

// The VST 2.x library prepared as the LV2 instance is.
class VstReference {
public:
    explicit VstReference(const Setting& setting) : effect(builtPlugin())
    {
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        effect.dispatch(effMainsChanged, 0, 1);
        for (int i = 0; i < kNumParameters; ++i)
            effect.setParameter(i, rawFromPortValue(i, setting.ports[i]));
    }
    vst2::HostedEffect effect;
};

// An instance with all six control ports connected to setting's values.
class Plugin {
public:
    explicit Plugin(const Setting& s, double rate = kRate) : instance(rate), setting(s)
    {
        for (std::uint32_t i = 0; i < kNumParameters; ++i)
            instance.connect(i, &setting.ports[i]);
        instance.activate();
    }
    Lv2Instance instance;
    Setting setting;
};

// How the host lays out the four audio buffers.
enum class Layout { separate, inPlace, crossed, oneBuffer };

const char* name(Layout layout)
{
    switch (layout) {
    case Layout::separate:
        return "separate buffers";
    case Layout::inPlace:
        return "in place";
    case Layout::crossed:
        return "each channel's output on the other's input";
    case Layout::oneBuffer:
        return "one buffer for all four ports";
    }
    return "";
}

// Four buffers per layout for frames samples and one more, a guard that
// nothing may write, filled with the same input for both formats; the
// pointers alias as the layout says.
struct Buffers {
    Buffers(Layout layout, std::size_t frames, unsigned seed)
        : a(noise(frames + 1, seed)), b(noise(frames + 1, seed + 100, 0.5f)), c(frames + 1, kSentinel),
          d(frames + 1, kSentinel), guards{a.back(), b.back(), c.back(), d.back()}
    {
        switch (layout) {
        case Layout::separate:
            in[0] = a.data(), in[1] = b.data(), out[0] = c.data(), out[1] = d.data();
            break;
        case Layout::inPlace:
            in[0] = out[0] = a.data(), in[1] = out[1] = b.data();
            break;
        case Layout::crossed:
            in[0] = out[1] = a.data(), in[1] = out[0] = b.data();
            break;
        case Layout::oneBuffer:
            in[0] = in[1] = out[0] = out[1] = a.data();
            break;
        }
    }
    std::vector<float> all() const
    {
        std::vector<float> result(a);
        for (const std::vector<float>* v : {&b, &c, &d})
            result.insert(result.end(), v->begin(), v->end());
        return result;
    }
    bool guardsIntact() const
    {
        return bitsOf(a.back()) == bitsOf(guards[0]) && bitsOf(b.back()) == bitsOf(guards[1]) &&
               bitsOf(c.back()) == bitsOf(guards[2]) && bitsOf(d.back()) == bitsOf(guards[3]);
    }
    std::vector<float> a, b, c, d;
    float guards[4];
    float* in[2];
    float* out[2];
};

TEST(Lv2Descriptor, OnePluginWithTheVendorsUri)
{
    ASSERT_TRUE(builtBundle().loaded()) << Lv2Library::binaryPath();
    const LV2_Descriptor* descriptor = builtBundle().descriptor(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->URI, "urn:ebbelund:morvanta");
    EXPECT_EQ(builtBundle().descriptor(1), nullptr);
    EXPECT_EQ(builtBundle().descriptor(0xFFFFFFFFu), nullptr);
    EXPECT_NE(descriptor->activate, nullptr);
    EXPECT_NE(descriptor->deactivate, nullptr);
    for (const char* extension : {"http://lv2plug.in/ns/ext/state#interface", "", "urn:unknown"})
        EXPECT_EQ(descriptor->extension_data(extension), nullptr) << extension;
    // Nothing of the VST 2.x interface.
    EXPECT_EQ(builtBundle().symbol("VSTPluginMain"), nullptr);
}

TEST(Lv2Descriptor, InstantiateFailsCleanlyForRatesBelowOneHertzOrNotFinite)
{
    const LV2_Descriptor* descriptor = builtBundle().descriptor(0);
    ASSERT_NE(descriptor, nullptr);
    const LV2_Feature* const features[] = {nullptr};
    const double inf = std::numeric_limits<double>::infinity();
    // 1e300 is no float: the signal path counts the rate in float. Below
    // 1 Hz the LFO's step overflows at the smallest rates.
    for (double rate : {0.0, -0.0, -44100.0, -inf, inf, std::numeric_limits<double>::quiet_NaN(), 1e300, 1e-50,
                        1e-45, 4e-38, 0.5, std::nextafter(1.0, 0.0)})
        EXPECT_EQ(descriptor->instantiate(descriptor, rate, Lv2Library::bundlePath(), features), nullptr) << rate;
    for (double rate : {1.0, 22050.0, 44100.0, 96000.0, 768000.0}) {
        LV2_Handle handle = descriptor->instantiate(descriptor, rate, Lv2Library::bundlePath(), features);
        EXPECT_NE(handle, nullptr) << rate;
        if (handle)
            descriptor->cleanup(handle);
    }
    // A host that passes neither bundle path nor feature list.
    LV2_Handle handle = descriptor->instantiate(descriptor, 48000.0, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    descriptor->cleanup(handle);
}

// Block after block of sample counts from 0 to large, on both paths and in
// each layout: the same bits as the VST 2.x library given the same blocks in
// the same layout through processReplacing.
TEST(Lv2Run, EveryCountAndLayoutRendersAsTheVstLibrary)
{
    const std::uint32_t counts[] = {0, 1, 7, 513, 0, 1024, 1, 4097, 100000, 31};
    for (const Setting* setting : {&kDirect, &kOversampled}) {
        for (Layout layout : {Layout::separate, Layout::inPlace, Layout::crossed, Layout::oneBuffer}) {
            Plugin plugin(*setting);
            VstReference vst(*setting);
            unsigned seed = 1;
            for (std::uint32_t count : counts) {
                Buffers lv2(layout, count, seed), reference(layout, count, seed);
                ++seed;
                plugin.instance.connectAudio(lv2.in[0], lv2.in[1], lv2.out[0], lv2.out[1]);
                plugin.instance.run(count);
                vst.effect.processStereo(true, reference.in[0], reference.in[1], reference.out[0], reference.out[1],
                                         static_cast<VstInt32>(count));
                ASSERT_EQ(firstDifference(lv2.all(), reference.all()), -1)
                    << name(layout) << ", " << count << " frames, oversample " << setting->ports[kOversample];
                ASSERT_TRUE(lv2.guardsIntact()) << name(layout) << ", " << count << " frames";
            }
        }
    }
}

TEST(Lv2Run, ZeroFramesTouchNoBuffer)
{
    Plugin plugin(kOversampled);
    Buffers buffers(Layout::separate, 16, 3);
    const std::vector<float> before = buffers.all();
    plugin.instance.connectAudio(buffers.in[0], buffers.in[1], buffers.out[0], buffers.out[1]);
    plugin.instance.run(0);
    EXPECT_EQ(firstDifference(buffers.all(), before), -1);
}

// deactivate and activate clear what the VST 2.x effect's switch-off
// clears: the same as effMainsChanged 0 and 1 between the same blocks.
TEST(Lv2Run, ActivateClearsWhatSwitchingTheVstEffectOffClears)
{
    for (const Setting* setting : {&kDirect, &kOversampled}) {
        Plugin plugin(*setting);
        VstReference cleared(*setting), notCleared(*setting);
        for (int block = 0; block < 3; ++block) {
            if (block == 2) {
                plugin.instance.deactivate();
                plugin.instance.activate();
                cleared.effect.dispatch(effMainsChanged, 0, 0);
                cleared.effect.dispatch(effMainsChanged, 0, 1);
            }
            Buffers lv2(Layout::separate, 700, 40 + block), a(Layout::separate, 700, 40 + block),
                b(Layout::separate, 700, 40 + block);
            plugin.instance.connectAudio(lv2.in[0], lv2.in[1], lv2.out[0], lv2.out[1]);
            plugin.instance.run(700);
            cleared.effect.processStereo(true, a.in[0], a.in[1], a.out[0], a.out[1], 700);
            notCleared.effect.processStereo(true, b.in[0], b.in[1], b.out[0], b.out[1], 700);
            EXPECT_EQ(firstDifference(lv2.all(), a.all()), -1) << "block " << block;
            if (block == 2) {
                EXPECT_NE(bitsOf(lv2.all()), bitsOf(b.all())) << "activate cleared nothing";
            }
        }
    }
}

// A port the host has not connected, or has connected to null, is left
// alone: no control read, no channel processed, no crash.
TEST(Lv2Run, UnconnectedPortsAreSilenceOrLeftAlone)
{
    {
        Lv2Instance nothingConnected;
        nothingConnected.activate();
        nothingConnected.run(256);
        nothingConnected.run(0);
    }
    // The right channel lacks its input: its output is what silence gives,
    // as in the VST library with the same pointer missing.
    Plugin plugin(kDirect);
    VstReference vst(kDirect);
    Buffers lv2(Layout::separate, 500, 7), reference(Layout::separate, 500, 7);
    plugin.instance.connectAudio(lv2.in[0], nullptr, lv2.out[0], lv2.out[1]);
    plugin.instance.run(500);
    vst.effect.processStereo(true, reference.in[0], nullptr, reference.out[0], reference.out[1], 500);
    EXPECT_EQ(firstDifference(lv2.all(), reference.all()), -1);
    EXPECT_NE(firstDifference(lv2.d, std::vector<float>(501, kSentinel)), -1);

    // The left channel lacks its output: nothing of it is written.
    plugin.instance.connectAudio(lv2.in[0], lv2.in[1], nullptr, lv2.out[1]);
    plugin.instance.run(500);
    vst.effect.processStereo(true, reference.in[0], reference.in[1], nullptr, reference.out[1], 500);
    EXPECT_EQ(firstDifference(lv2.all(), reference.all()), -1);

    // Ports the plug-in does not have are ignored.
    for (std::uint32_t port : {std::uint32_t{kNumPorts}, std::uint32_t{kNumPorts} + 1, 0xFFFFFFFFu})
        plugin.instance.connect(port, lv2.a.data());
    plugin.instance.run(500);
}

// A control port disconnected keeps the raw value it last gave; the memory
// it pointed to is not read again.
TEST(Lv2Run, DisconnectedControlKeepsItsLastValue)
{
    Plugin plugin(kDirect);
    VstReference vst(kDirect);
    Buffers first(Layout::separate, 300, 8), firstReference(Layout::separate, 300, 8);
    plugin.instance.connectAudio(first.in[0], first.in[1], first.out[0], first.out[1]);
    plugin.instance.run(300);
    vst.effect.processStereo(true, firstReference.in[0], firstReference.in[1], firstReference.out[0],
                             firstReference.out[1], 300);

    plugin.instance.connect(kDrive, nullptr);
    plugin.setting.ports[kDrive] = -10.0f;
    Buffers second(Layout::separate, 300, 9), secondReference(Layout::separate, 300, 9);
    plugin.instance.connectAudio(second.in[0], second.in[1], second.out[0], second.out[1]);
    plugin.instance.run(300);
    vst.effect.processStereo(true, secondReference.in[0], secondReference.in[1], secondReference.out[0],
                             secondReference.out[1], 300);
    EXPECT_EQ(firstDifference(second.all(), secondReference.all()), -1);
}

// A port value changed between runs takes effect at the next run.
TEST(Lv2Run, ControlChangesTakeEffectAtTheNextRun)
{
    Plugin plugin(kDirect);
    VstReference vst(kDirect);
    const float drives[] = {40.0f, 10.0f, 62.0f, -15.0f};
    for (int block = 0; block < 4; ++block) {
        plugin.setting.ports[kDrive] = drives[block];
        plugin.setting.ports[kOversample] = block % 2 ? 1.0f : 0.0f;
        vst.effect.setParameter(kDrive, rawFromPortValue(kDrive, drives[block]));
        vst.effect.setParameter(kOversample, block % 2 ? 1.0f : 0.0f);
        Buffers lv2(Layout::inPlace, 400, 60 + block), reference(Layout::inPlace, 400, 60 + block);
        plugin.instance.connectAudio(lv2.in[0], lv2.in[1], lv2.out[0], lv2.out[1]);
        plugin.instance.run(400);
        vst.effect.processStereo(true, reference.in[0], reference.in[1], reference.out[0], reference.out[1], 400);
        EXPECT_EQ(firstDifference(lv2.all(), reference.all()), -1) << "block " << block;
    }
}

// The host's floating-point mode, set before every call into the plug-in
// (instantiating, connecting, activating, running), changes no result and
// is given back after each call.
TEST(Lv2Run, HostFloatingPointModeAtEveryCallChangesNothingAndIsRestored)
{
    // Subnormal port values and tiny input, where flush-to-zero would show;
    // then ordinary ones, where the rounding mode would, the description's
    // defaults among them (raw values an instance holds from its start).
    const Setting settings[] = {{{-15.0f, 1e-40f, 2e-39f, 0.002f, -27.0f, 0.0f}},
                                {{7.8267808f, 0.0669858381f, 0.00390625047f, 0.00390625047f, -1.8061806f, 0.0f}},
                                kDirect,
                                kOversampled};
    auto render = [&settings](host_fp::Word mode, int* changed) {
        // Every call in the host's mode, the test's own between them.
        auto call = [mode, changed](auto function) {
            const host_fp::Word saved = host_fp::read();
            host_fp::write(mode);
            const host_fp::Word set = host_fp::read();
            function();
            *changed += host_fp::control(host_fp::read()) != host_fp::control(set);
            host_fp::write(saved);
        };
        std::vector<float> all;
        for (std::size_t s = 0; s < std::size(settings); ++s) {
            Setting setting = settings[s];
            std::unique_ptr<Lv2Instance> instance;
            call([&] { instance = std::make_unique<Lv2Instance>(kRate); });
            for (std::uint32_t i = 0; i < kNumParameters; ++i)
                call([&] { instance->connect(i, &setting.ports[i]); });
            call([&] { instance->activate(); });
            std::vector<float> input = noise(6000, 21 + static_cast<unsigned>(s), s == 0 ? 1e-36f : 1.0f);
            std::vector<float> output(6000);
            call([&] { instance->connectAudio(input.data(), input.data() + 3000, output.data(), output.data() + 3000); });
            call([&] { instance->run(1000); });
            setting.ports[kDrive] += 6.0f;
            setting.ports[kOversample] = 1.0f - setting.ports[kOversample];
            call([&] { instance->run(1000); });
            call([&] { instance->deactivate(); });
            call([&] { instance->activate(); });
            call([&] { instance->run(1000); });
            call([&] { instance.reset(); });
            all.insert(all.end(), output.begin(), output.end());
        }
        return all;
    };
    int changed = 0;
    const std::vector<float> reference = render(host_fp::kIeeeDefault, &changed);
    for (const HostFloatingPointMode& mode : host_fp::kHostModes) {
        changed = 0;
        EXPECT_EQ(firstDifference(render(static_cast<host_fp::Word>(mode.value), &changed), reference), -1)
            << mode.name;
        EXPECT_EQ(changed, 0) << mode.name << ": calls that left another mode";
    }
}

TEST(Lv2Run, RunAndActivateAllocateNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    std::vector<float> left = noise(5000, 1), right = noise(5000, 2), outLeft(5000), outRight(5000);
    for (const Setting* setting : {&kDirect, &kOversampled}) {
        Plugin plugin(*setting);
        plugin.instance.connectAudio(left.data(), right.data(), outLeft.data(), outRight.data());
        AllocationCounter allocations;
        for (std::uint32_t frames : {0u, 1u, 64u, 1023u, 1025u, 5000u}) {
            plugin.instance.run(frames);
            plugin.setting.ports[kDrive] += 1.0f;
            plugin.instance.deactivate();
            plugin.instance.activate();
        }
        EXPECT_EQ(allocations.count(), 0) << "oversample " << setting->ports[kOversample];
    }
}

} // namespace
