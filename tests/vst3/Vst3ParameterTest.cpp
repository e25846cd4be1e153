// The six parameters through the edit controller: their descriptions, the
// normalized values against the VST 2.x raw values, the display texts and
// their reading back.
#include "Vst2Reference.h"
#include "Vst3Effect.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace vst3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string vst2Text(VstInt32 opcode, int index, float raw = 0.0f)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.setParameter(index, raw);
    char text[64] = {};
    effect.dispatch(opcode, index, 0, text);
    return text;
}

// Title, short title and units are the VST 2.x name and label; all six are
// automatable, the switch a two-step toggle; the defaults are the VST 2.x
// defaults as normalized values.
TEST(Vst3Parameters, DescribedAsTheVstEffectNamesThem)
{
    Vst3Effect effect;
    ASSERT_EQ(effect.controller()->getParameterCount(), 6);
    vst2::HostedEffect vst2(builtPlugin());
    const double defaults[6] = {double(0.3f), double(0.1f), double(0.1f), double(0.1f), double(0.7f), 0.0};
    for (int32 i = 0; i < 6; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(effect.controller()->getParameterInfo(i, &info), kResultOk);
        char name[64] = {}, label[64] = {};
        vst2.dispatch(effGetParamName, i, 0, name);
        vst2.dispatch(effGetParamLabel, i, 0, label);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(ascii(info.title), name);
        EXPECT_EQ(ascii(info.shortTitle), name);
        EXPECT_EQ(ascii(info.units), label);
        EXPECT_EQ(info.stepCount, i == kOversample ? 1 : 0) << i;
        EXPECT_EQ(info.flags, kCanAutomate) << i;
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_EQ(info.defaultNormalizedValue, defaults[i]) << i;
        EXPECT_EQ(effect.controller()->getParamNormalized(static_cast<ParamID>(i)), defaults[i]) << i;
    }
    vst3::ParameterInfo info{};
    EXPECT_NE(effect.controller()->getParameterInfo(6, &info), kResultOk);
    EXPECT_NE(effect.controller()->getParameterInfo(-1, &info), kResultOk);
    EXPECT_NE(effect.controller()->getParameterInfo(0, nullptr), kResultOk);
}

// The normalized value is the raw value; the switch's 0 and 1 are the raw
// values 0.25 and 1.0; NaN gives the default, the rest of the line the
// nearer end.
TEST(Vst3Parameters, NormalizedValuesAndTheRawValuesTheyGive)
{
    struct Case {
        ParamID id;
        double set;
        double read;
        float raw;
    };
    const Case cases[] = {
        {kDrive, 0.8, double(0.8f), 0.8f},       {kDrive, 1.0 / 3.0, double(1.0f / 3.0f), 1.0f / 3.0f},
        {kDrive, 0.0, 0.0, 0.0f},                {kDrive, 1.0, 1.0, 1.0f},
        {kDrive, -0.5, 0.0, 0.0f},               {kDrive, 7.0, 1.0, 1.0f},
        {kDrive, kNaN, double(0.3f), 0.3f},      {kGain, kNaN, double(0.7f), 0.7f},
        {kLfoRate, 1e-40, double(float(1e-40)), float(1e-40)},
        {kOversample, 0.0, 0.0, 0.25f},          {kOversample, 0.49, 0.0, 0.25f},
        {kOversample, 0.5, 1.0, 1.0f},           {kOversample, 1.0, 1.0, 1.0f},
        {kOversample, kNaN, 0.0, 0.25f},         {kOversample, -1.0, 0.0, 0.25f},
    };
    const Stereo in = testInput(2000, 5);
    for (const Case& c : cases) {
        Vst3Effect effect;
        ASSERT_EQ(effect.controller()->setParamNormalized(c.id, c.set), kResultOk);
        EXPECT_EQ(effect.controller()->getParamNormalized(c.id), c.read) << c.id << " " << c.set;
        effect.start(48000.0);
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 2000);
        const Stereo expected = vst2Render(in, 48000.0f, {{0, static_cast<int>(c.id), c.raw}});
        EXPECT_EQ(firstDifference(out.left, expected.left), -1) << c.id << " " << c.set;
    }
    Vst3Effect effect;
    EXPECT_NE(effect.controller()->setParamNormalized(6, 0.5), kResultOk);
    EXPECT_EQ(effect.controller()->getParamNormalized(6), 0.0);
}

// Plain values are the normalized ones: Ardour shows and sets 0 to 1.
TEST(Vst3Parameters, PlainIsNormalized)
{
    Vst3Effect effect;
    for (ParamID id = 0; id < 6; ++id)
        for (double v : {0.0, 0.25, 0.5, 1.0}) {
            EXPECT_EQ(effect.controller()->normalizedParamToPlain(id, v), v);
            EXPECT_EQ(effect.controller()->plainParamToNormalized(id, v), v);
        }
}

// getParamStringByValue gives the VST 2.x display text at the raw value the
// normalized value gives, for any value of the line: each normalized value
// with the raw value of each of the six parameters, in their order.
TEST(Vst3Parameters, TextsAreTheVstDisplayTexts)
{
    struct Case {
        double normalized;
        float raw[6];
    };
    const Case cases[] = {
        {0.0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f}},
        {1e-7, {0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f, 0.25f}},
        {0.1, {0x1.99999ap-4f, 0x1.99999ap-4f, 0x1.99999ap-4f, 0x1.99999ap-4f, 0x1.99999ap-4f, 0.25f}},
        {0.25, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
        {0.3, {0x1.333334p-2f, 0x1.333334p-2f, 0x1.333334p-2f, 0x1.333334p-2f, 0x1.333334p-2f, 0.25f}},
        {0.49, {0x1.f5c29p-2f, 0x1.f5c29p-2f, 0x1.f5c29p-2f, 0x1.f5c29p-2f, 0x1.f5c29p-2f, 0.25f}},
        {0.5, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f}},
        {0.73, {0x1.75c29p-1f, 0x1.75c29p-1f, 0x1.75c29p-1f, 0x1.75c29p-1f, 0x1.75c29p-1f, 1.0f}},
        {0.999, {0x1.ff7ceep-1f, 0x1.ff7ceep-1f, 0x1.ff7ceep-1f, 0x1.ff7ceep-1f, 0x1.ff7ceep-1f, 1.0f}},
        {1.0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {-1.0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f}},
        {2.0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {kNaN, {0x1.333334p-2f, 0x1.99999ap-4f, 0x1.99999ap-4f, 0x1.99999ap-4f, 0x1.666666p-1f, 0.25f}},
    };
    Vst3Effect effect;
    for (const Case& c : cases)
        for (ParamID id = 0; id < 6; ++id)
            EXPECT_EQ(effect.text(id, c.normalized), vst2Text(effGetParamDisplay, static_cast<int>(id), c.raw[id]))
                << id << " " << c.normalized;
    vst3::String128 text{};
    EXPECT_NE(effect.controller()->getParamStringByValue(6, 0.5, text), kResultOk);
    EXPECT_NE(effect.controller()->getParamStringByValue(0, 0.5, nullptr), kResultOk);
}

double parse(Vst3Effect& effect, ParamID id, const std::u16string& text, tresult* result)
{
    vst3::String128 string{};
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 127)),
              string);
    double value = -42.0;
    *result = effect.controller()->getParamValueByString(id, string, &value);
    return value;
}

// Every text read back shows the same text again.
TEST(Vst3Parameters, TextsReadBackToTheSameText)
{
    Vst3Effect effect;
    for (ParamID id = 0; id < 6; ++id) {
        for (int step = 0; step <= 40; ++step) {
            const double v = step / 40.0;
            const std::string shown = effect.text(id, v);
            tresult result;
            const double read = parse(effect, id, utf16(shown), &result);
            ASSERT_EQ(result, kResultOk) << id << " '" << shown << "'";
            EXPECT_EQ(effect.text(id, read), shown) << id << " " << v;
        }
    }
}

// Texts as a user types them; what cannot be read is refused and the value
// left as it was.
TEST(Vst3Parameters, TypedTextsAndTextsThatCannotBeRead)
{
    struct Case {
        ParamID id;
        std::u16string text;
        bool read;
        std::string shows; // the text of the value read
    };
    const Case cases[] = {
        {kOversample, u"8X", true, "8X"},
        {kOversample, u"OFF", true, "OFF"},
        {kOversample, u"on", true, "8X"},
        {kDrive, u"-oo", true, ""},
        {kLfoRate, u" 0.500000 Hz ", true, ""},
        {kDrive, u"", false, ""},
        {kDrive, u"loud", false, ""},
        {kOversample, u"maybe", false, ""},
        {kGain, u"3 d\u00e9B", false, ""},
        {kGain, u"12 dB 3", false, ""},
        {6, u"0.5", false, ""},
    };
    Vst3Effect effect;
    for (const Case& c : cases) {
        tresult result;
        const double value = parse(effect, c.id, c.text, &result);
        EXPECT_EQ(result == kResultOk, c.read) << c.id;
        if (!c.read)
            EXPECT_EQ(value, -42.0) << c.id;
        else if (!c.shows.empty())
            EXPECT_EQ(effect.text(c.id, value), c.shows) << c.id;
        else
            EXPECT_TRUE(value >= 0.0 && value <= 1.0) << c.id;
    }
    double value = 0;
    EXPECT_NE(effect.controller()->getParamValueByString(0, nullptr, &value), kResultOk);
}

} // namespace
