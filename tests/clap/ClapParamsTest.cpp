// The params extension of Morvanta.clap: what the six parameters say of
// themselves, their values, and their texts, as the VST 2.x effect shows
// them.
#include "ClapFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ClapParams, InfoOfEachParameter)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        double defaultValue;
    };
    const Case cases[kParameterCount] = {
        {"Drive", clap::kParamIsAutomatable, 0.3f},     {"LFORate", clap::kParamIsAutomatable, 0.1f},
        {"LFODepth", clap::kParamIsAutomatable, 0.1f},  {"LFOOffset", clap::kParamIsAutomatable, 0.1f},
        {"Gain", clap::kParamIsAutomatable, 0.7f},
        {"Oversample", clap::kParamIsAutomatable | clap::kParamIsStepped, 0.0},
    };
    ClapPlugin plugin(48000.0, false);
    ASSERT_EQ(plugin->parameterCount(), 6u);
    for (std::uint32_t i = 0; i < kParameterCount; ++i) {
        const std::optional<clap::ParamInfo> info = plugin->parameterInfo(i);
        ASSERT_TRUE(info) << i;
        EXPECT_EQ(info->id, i);
        EXPECT_STREQ(info->name, cases[i].name);
        EXPECT_EQ(info->flags, cases[i].flags) << i;
        EXPECT_EQ(info->cookie, nullptr);
        EXPECT_STREQ(info->module, "");
        EXPECT_EQ(info->min_value, 0.0);
        EXPECT_EQ(info->max_value, 1.0);
        EXPECT_EQ(info->default_value, cases[i].defaultValue) << i;
        // Right after init the values are the defaults.
        EXPECT_EQ(plugin->value(i), cases[i].defaultValue) << i;
    }
    for (std::uint32_t bad : {6u, 7u, clap::kInvalidId}) {
        EXPECT_FALSE(plugin->parameterInfo(bad)) << bad;
        EXPECT_FALSE(plugin->value(bad)) << bad;
        EXPECT_FALSE(plugin->text(bad, 0.5)) << bad;
        EXPECT_FALSE(plugin->fromText(bad, "0.5")) << bad;
    }
}

// The value a host reads back after a value event: the raw value the event
// stands for, as setParameter would have stored it.
TEST(ClapParams, ValuesAfterEvents)
{
    struct Case {
        std::uint32_t id;
        double sent;
        double read;
    };
    const Case cases[] = {
        {0, 0.55, 0.55f},  {0, 0.1234567890123, 0.1234567890123f}, {1, 0.0, 0.0}, {4, 1.0, 1.0},
        {2, -0.5, 0.0},    {3, 7.0, 1.0},   {0, kNaN, 0.3f},     {4, kNaN, 0.7f},
        {2, -std::numeric_limits<double>::infinity(), 0.0},      {1, std::numeric_limits<double>::infinity(), 1.0},
        {5, 0.0, 0.0},     {5, 0.49, 0.0},  {5, 0.5, 1.0},       {5, 1.0, 1.0},
        {5, -2.0, 0.0},    {5, 3.0, 1.0},   {5, kNaN, 0.0},      {0, 1e-300, 0.0},
    };
    for (bool throughFlush : {false, true}) {
        for (const Case& c : cases) {
            ClapPlugin plugin;
            InputEventList events;
            events.add(parameterEvent(3, c.id, c.sent));
            if (throughFlush) {
                plugin->flush(events);
            } else {
                Stereo out = Stereo::silence(8);
                plugin->processStereo(out.left.data(), out.right.data(), out.left.data(), out.right.data(), 8,
                                      &events);
            }
            EXPECT_EQ(plugin->value(c.id), c.read) << c.id << " " << c.sent << " flush " << throughFlush;
        }
    }
}

// flush applies events while not processing, exactly as process would: on
// an inactive instance (kept through activation) and on an active one.
TEST(ClapParams, FlushGivesWhatProcessGives)
{
    const Stereo in = Stereo::noise(512, 7);
    const std::vector<std::pair<int, float>> settings = {{0, 0.8f}, {1, 0.45f}, {4, 0.55f}, {kSwitch, 1.0f}};
    const Stereo expected = vstRender(48000.0f, settings, in, {{512, {}}});
    for (bool beforeActivation : {true, false}) {
        ClapPlugin plugin(48000.0, !beforeActivation);
        plugin.flushRaw(settings);
        if (beforeActivation) {
            ASSERT_TRUE(plugin->activate(48000.0));
            ASSERT_TRUE(plugin->startProcessing());
        }
        for (const auto& [index, raw] : settings)
            EXPECT_EQ(plugin->value(static_cast<std::uint32_t>(index)), clapValueOf(index, raw));
        Stereo out = Stereo::silence(512);
        plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512);
        EXPECT_TRUE(sameBits(out, expected)) << beforeActivation;
    }
    // A flush with no list, or an empty one, changes nothing.
    ClapPlugin plugin;
    const auto* params = plugin->extension<clap::PluginParams>(clap::kParamsId);
    params->flush(plugin->record(), nullptr, nullptr);
    plugin->flush(InputEventList());
    EXPECT_EQ(plugin->value(0), 0.3f);
}

// Texts are the VST 2.x display texts, blanks trimmed, with the unit label
// where the parameter has one.
TEST(ClapParams, TextsAreTheVstDisplayWithItsUnit)
{
    struct Case {
        std::uint32_t id;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.3, "7.826780 dB"}, {4, 0.7, "-1.80618 dB"}, {1, 0.1, "0.066986 Hz"}, {2, 0.1, "0.003906"},
        {3, 0.1, "0.003906"},    {5, 0.0, "OFF"},         {5, 1.0, "8X"},         {5, 0.7, "8X"},
    };
    ClapPlugin plugin;
    for (const Case& c : cases)
        EXPECT_EQ(plugin->text(c.id, c.value), c.text) << c.id << " " << c.value;

    vst2::HostedEffect effect(builtPlugin());
    for (int index = 0; index < kParameterCount; ++index) {
        char label[64] = {};
        effect.dispatch(effGetParamLabel, index, 0, label);
        for (double value : {0.0, 1e-7, 0.05, 0.25, 0.3, 0.5, 0.61803, 0.75, 0.999, 1.0, -1.0, 2.0}) {
            const float raw = value < 0.0 ? 0.0f : value > 1.0 ? 1.0f : static_cast<float>(value);
            effect.setParameter(index, index == kSwitch ? (raw < 0.5f ? 0.25f : 1.0f) : raw);
            char display[64] = {};
            effect.dispatch(effGetParamDisplay, index, 0, display);
            std::string expected = display;
            expected.erase(0, expected.find_first_not_of(' '));
            expected.erase(expected.find_last_not_of(' ') + 1);
            if (std::strcmp(label, "-") != 0 && label[0] != '\0')
                expected.append(" ").append(label);
            EXPECT_EQ(plugin->text(static_cast<std::uint32_t>(index), value), expected) << index << " " << value;
        }
    }
}

// A text read back gives a value that shows the same text; the plug-in reads
// its own texts for every value, and the unit may be left out.
TEST(ClapParams, TextsReadBack)
{
    ClapPlugin plugin;
    for (std::uint32_t id = 0; id < kParameterCount; ++id) {
        for (int step = 0; step <= 200; ++step) {
            const double value = step / 200.0;
            const std::string text = plugin->text(id, value).value_or("(none)");
            const std::optional<double> back = plugin->fromText(id, text.c_str());
            ASSERT_TRUE(back) << id << " '" << text << "'";
            EXPECT_EQ(plugin->text(id, *back), text) << id << " " << value;
            EXPECT_GE(*back, 0.0);
            EXPECT_LE(*back, 1.0);
            const std::string number = text.substr(0, text.find(' '));
            EXPECT_EQ(plugin->fromText(id, number.c_str()), back) << id << " '" << number << "'";
        }
    }
}

TEST(ClapParams, TextsThatAreNoValueAreRefused)
{
    struct Case {
        std::uint32_t id;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},        {0, "loud"},       {0, "1.0 dB extra"}, {0, "1.0 Hz"}, {1, "0.5 dB"},
        {2, "x0.5"},    {3, "--1"},        {4, "1,5 dB"},       {5, "maybe"},  {5, "2X"},
        {0, nullptr},
    };
    ClapPlugin plugin;
    for (const Case& c : cases)
        EXPECT_FALSE(plugin->fromText(c.id, c.text)) << c.id << " '" << (c.text ? c.text : "(null)") << "'";
    // The switch's own words and the usual ones.
    EXPECT_EQ(plugin->fromText(5, "OFF"), 0.0);
    EXPECT_EQ(plugin->fromText(5, "8X"), 1.0);
    EXPECT_EQ(plugin->fromText(5, "on"), 1.0);
}

// A host's buffer of any size gets a terminated text that fits; none at all
// is refused.
TEST(ClapParams, TextsFitTheBuffer)
{
    struct Case {
        std::uint32_t capacity;
        const char* text;
    };
    const Case cases[] = {{1, ""},           {2, "7"},           {5, "7.82"},
                          {8, "7.82678"},    {11, "7.826780 d"}, {12, "7.826780 dB"},
                          {256, "7.826780 dB"}};
    ClapPlugin plugin;
    for (const Case& c : cases)
        EXPECT_EQ(plugin->text(0, 0.3, c.capacity), c.text) << c.capacity;
    EXPECT_FALSE(plugin->text(0, 0.3, 0));
    const auto* params = plugin->extension<clap::PluginParams>(clap::kParamsId);
    EXPECT_FALSE(params->value_to_text(plugin->record(), 0, 0.3, nullptr, 256));
    EXPECT_FALSE(params->get_value(plugin->record(), 0, nullptr));
    EXPECT_FALSE(params->text_to_value(plugin->record(), 0, "0.5", nullptr));
    EXPECT_FALSE(params->get_info(plugin->record(), 0, nullptr));
}

} // namespace
