// Port values, in the units a user reads, against the raw values the signal
// path then runs on: through the mapping itself, and through the bundle's
// descriptor, whose render must be the VST 2.x library's at that raw value.
#include "Lv2Plugin.h"
#include "plugin/PortMapping.h"
#include "lv2/Ports.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kRate = 48000.0f;

struct Case {
    int port;
    float value;
    float raw;
    const char* what;
};

// The ranges as the bundle's description states them.
constexpr float kDriveMin = -15.6535606f, kDriveMax = 62.6142387f;
constexpr float kRateMin = 0.0441941731f, kRateMax = 2.82842708f;
constexpr float kFactorMin = 0.00195312523f, kFactorMax = 2.00000024f;
constexpr float kGainMin = -27.092701f, kGainMax = 9.0309f;

const Case kCases[] = {
    // Drive: raw = 0.2f + (dB / 20 * log2 10) / 13.
    {kDrive, 0.0f, 0.2f, "0 dB is the curve's centre"},
    {kDrive, 7.8267808f, 0.3f, "the default"},
    {kDrive, 31.3071213f, 0.6f, "the hot preset"},
    {kDrive, kDriveMin, 0.0f, "the minimum"},
    {kDrive, std::nextafter(kDriveMin, 0.0f), 0x1.1b9f22p-28f, "just inside the minimum"},
    {kDrive, kDriveMax, 1.0f, "the maximum"},
    {kDrive, -100.0f, 0.0f, "below the range"},
    {kDrive, 1000.0f, 1.0f, "above the range"},
    {kDrive, -kInf, 0.0f, "minus infinity"},
    {kDrive, kInf, 1.0f, "infinity"},
    {kDrive, kNaN, 0.3f, "NaN gives the default"},
    // LFO rate: raw = 0.75f + log2(Hz) / 6.
    {kLfoRate, 1.0f, 0.75f, "1 Hz is the curve's centre"},
    {kLfoRate, 2.0f, static_cast<float>(static_cast<double>(0.75f) + 1.0 / 6.0), "2 Hz, one octave up"},
    {kLfoRate, 0.5f, static_cast<float>(static_cast<double>(0.75f) - 1.0 / 6.0), "0.5 Hz, one octave down"},
    // No 32-bit value maps to raw 0.1 itself; this one has its working quantity.
    {kLfoRate, 0.0669858381f, 0x1.999996p-4f, "the default"},
    {kLfoRate, kRateMin, 0.0f, "the minimum"},
    {kLfoRate, kRateMax, 1.0f, "the maximum"},
    {kLfoRate, 0.0f, 0.0f, "zero"},
    {kLfoRate, -0.0f, 0.0f, "minus zero"},
    {kLfoRate, -3.0f, 0.0f, "negative"},
    {kLfoRate, 1e-42f, 0.0f, "subnormal"},
    {kLfoRate, 50.0f, 1.0f, "above the range"},
    {kLfoRate, kNaN, 0.1f, "NaN gives the default"},
    // LFO depth and offset: raw = 0.9f + log2(factor) / 10.
    {kLfoDepth, 1.0f, 0.9f, "unity is the curve's centre"},
    {kLfoDepth, 0.5f, static_cast<float>(static_cast<double>(0.9f) - 0.1), "one octave down"},
    {kLfoDepth, 0.125000045f, 0.6f, "the hot preset"},
    {kLfoDepth, 0.00390625047f, 0x1.999998p-4f, "the default, with raw 0.1's working quantity"},
    {kLfoDepth, kFactorMin, 0.0f, "the minimum"},
    {kLfoDepth, kFactorMax, 1.0f, "the maximum"},
    {kLfoDepth, -kInf, 0.0f, "minus infinity"},
    {kLfoDepth, kNaN, 0.1f, "NaN gives the default"},
    {kLfoOffset, 1.0f, 0.9f, "unity is the curve's centre"},
    {kLfoOffset, kFactorMax, 1.0f, "the maximum"},
    {kLfoOffset, 1e6f, 1.0f, "above the range"},
    {kLfoOffset, -1.0f, 0.0f, "negative"},
    {kLfoOffset, kNaN, 0.1f, "NaN gives the default"},
    // Gain: raw = 0.75f + (dB / 20 * log2 10) / 6.
    {kGain, 0.0f, 0.75f, "0 dB is the curve's centre"},
    {kGain, -1.8061806f, 0.7f, "the default"},
    {kGain, -5.41853952f, 0.6f, "the hot preset"},
    {kGain, kGainMin, 0.0f, "the minimum, a float below the curve's end"},
    {kGain, std::nextafter(kGainMin, 0.0f), 0x1.09c892p-26f, "the curve's end, just inside"},
    {kGain, kGainMax, 1.0f, "the maximum"},
    {kGain, -1e30f, 0.0f, "below the range"},
    {kGain, kInf, 1.0f, "infinity"},
    {kGain, kNaN, 0.7f, "NaN gives the default"},
    // Oversample: on at or above one half.
    {kOversample, 0.0f, 0.25f, "off"},
    {kOversample, 1.0f, 1.0f, "on"},
    {kOversample, 0.49999997f, 0.25f, "just below one half"},
    {kOversample, 0.5f, 1.0f, "one half"},
    {kOversample, -1.0f, 0.25f, "below the range"},
    {kOversample, 7.0f, 1.0f, "above the range"},
    {kOversample, -kInf, 0.25f, "minus infinity"},
    {kOversample, kInf, 1.0f, "infinity"},
    {kOversample, kNaN, 0.25f, "NaN gives the default, off"},
};

std::string describe(const Case& c)
{
    return std::string(kParameters[c.port].name) + " " + std::to_string(c.value) + " (" + c.what + ")";
}

TEST(PortMapping, EachPortValueGivesItsRawValue)
{
    for (const Case& c : kCases)
        EXPECT_EQ(bitsOf(rawFromPortValue(c.port, c.value)), bitsOf(c.raw)) << describe(c);
}

// The render through the descriptor with one port set, the others not
// connected (so at the defaults), is the VST 2.x library's with that raw
// value, and the others at their defaults.
TEST(PortMapping, DescriptorRendersAsTheVstLibraryAtTheRawValue)
{
    constexpr int kFrames = 3000;
    const std::vector<float> left = noise(kFrames, 5), right = noise(kFrames, 6, 0.3f);
    for (const Case& c : kCases) {
        std::vector<float> outLeft(kFrames), outRight(kFrames);
        Lv2Instance plugin;
        plugin.connectAudio(left.data(), right.data(), outLeft.data(), outRight.data());
        plugin.connect(static_cast<std::uint32_t>(c.port), &c.value);
        plugin.activate();
        plugin.run(kFrames);

        std::vector<float> vstLeft(kFrames), vstRight(kFrames);
        vst2::HostedEffect effect(builtPlugin());
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
        effect.dispatch(effMainsChanged, 0, 1);
        effect.setParameter(c.port, c.raw);
        effect.processStereo(true, left.data(), right.data(), vstLeft.data(), vstRight.data(), kFrames);

        EXPECT_EQ(firstDifference(outLeft, vstLeft), -1) << describe(c);
        EXPECT_EQ(firstDifference(outRight, vstRight), -1) << describe(c);
    }
}

// Each port's inverse belongs to its own parameter's curve: the working
// quantity at a raw value, as the port shows it, maps back to that raw value
// within the port's resolution.
TEST(PortMapping, InverseMatchesEachParametersCurve)
{
    for (int port = 0; port < kNumParameters; ++port) {
        if (portKind(port) == PortKind::toggle)
            continue;
        for (float raw = 0.05f; raw < 1.0f; raw += 0.1f) {
            const double quantity = mapped(port, raw);
            const double shown = portKind(port) == PortKind::decibels ? 20.0 * std::log10(quantity) : quantity;
            EXPECT_NEAR(rawFromPortValue(port, static_cast<float>(shown)), raw, 1e-6)
                << kParameters[port].name << " at raw " << raw;
        }
    }
}

} // namespace
