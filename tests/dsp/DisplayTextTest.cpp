// Texts and values as the formats with a 0-to-1 range read and write them:
// a display text read back gives a raw value that shows the same text, what
// a user types in the parameter's units is taken, anything else is refused;
// and the 0-to-1 values map to raw values and back.
#include "dsp/DisplayText.h"
#include "dsp/NormalizedValue.h"
#include "dsp/Parameters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// One NaN serves the raw-to-normalized checks, where the result depends on the parameter: the gain
// gives 0.7, the switch gives 1.0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The buffer is turned into a string up to its terminating zero, so the tests compare only the
// visible characters, not what lies after them in the array.
std::string shown(int index, float raw)
{
    char text[kDisplayTextSize];
    displayText(index, raw, text);
    return text;
}

// Texts are compared, not raw values, because neighbouring raw values can round to the same text.
// Reading one back need only land somewhere that shows the same characters.
TEST(DisplayText, ReadBackShowsTheSameText)
{
    for (int index = 0; index < kNumParameters; ++index) {
        int mismatches = 0;
        for (int step = 0; step <= 4000; ++step) {
            const float raw = static_cast<float>(step) / 4000.0f;
            const std::string text = shown(index, raw);
            // Each text is read in three spellings: bare, followed by the parameter's label, and
            // padded with two spaces on both sides.
            for (const std::string& typed : {text, text + " " + kParameters[index].label, "  " + text + "  "}) {
                const std::optional<float> back = rawFromText(index, typed.c_str());
                // A refused text ends the test here, since the lines below dereference the
                // optional.
                ASSERT_TRUE(back) << kParameters[index].name << " '" << typed << "'";
                EXPECT_GE(*back, 0.0f);
                EXPECT_LE(*back, 1.0f);
                // The count rises only on a mismatch, because && skips the increment otherwise.
                // The first three are reported in full, and later ones only add to the total
                // checked after the loop.
                if (shown(index, *back) != text && ++mismatches < 4)
                    ADD_FAILURE() << kParameters[index].name << " raw " << raw << " '" << text << "' came back as "
                                  << *back << " '" << shown(index, *back) << "'";
            }
        }
        EXPECT_EQ(mismatches, 0) << kParameters[index].name;
    }
}

struct Typed {
    int index;
    const char* text;
    std::optional<float> raw; // nothing: refused
};

// The expected raws must match in every bit, so each is the exact float the parser has to return.
// Input outside the range is clamped, not refused: "-100" for the drive gives 0.0.
const Typed kTyped[] = {
    // The curves' centres: 0 dB and 1 Hz.
    {kDrive, "0", 0.2f},
    {kDrive, "+0.0 dB", 0.2f},
    {kDrive, "0dB", 0.2f},
    {kGain, "0 db", 0.75f},
    {kLfoRate, "1 Hz", 0.75f},
    {kLfoDepth, "2.0000002", 1.0f},
    // Beyond the range: the nearer end.
    {kDrive, "100", 1.0f},
    {kDrive, "-100", 0.0f},
    {kDrive, "-oo", 0.0f},
    {kGain, "  -oo    dB", 0.0f},
    {kLfoRate, "0", 0.0f},
    {kLfoRate, "-3", 0.0f},
    {kLfoOffset, "1e9", std::nullopt}, // exponents are not what the texts write
    // The switch.
    {kOversample, "OFF", kToggleOff},
    {kOversample, "8X", kToggleOn},
    {kOversample, " off ", kToggleOff},
    {kOversample, "On", kToggleOn},
    {kOversample, "1", std::nullopt},
    // Not a value.
    {kDrive, "", std::nullopt},
    {kDrive, "   ", std::nullopt},
    {kDrive, "loud", std::nullopt},
    {kDrive, "12 Hz", std::nullopt},
    {kDrive, "12 dB more", std::nullopt},
    {kDrive, "nan", std::nullopt},
    {kDrive, "inf", std::nullopt},
    {kDrive, "+-3", std::nullopt},
    {kDrive, "-oo dBx", std::nullopt},
    {kLfoRate, "0.5 dB", std::nullopt},
    {kLfoDepth, ".", std::nullopt},
};

TEST(DisplayText, TypedValuesAreTakenAndOthersRefused)
{
    for (const Typed& t : kTyped) {
        const std::optional<float> raw = rawFromText(t.index, t.text);
        // Both sides must agree on whether there is a value before either is dereferenced.
        ASSERT_EQ(raw.has_value(), t.raw.has_value()) << kParameters[t.index].name << " '" << t.text << "'";
        if (raw) {
            // Comparing bits tells 0.0 from -0.0, which == would not: "-100" must give a positive
            // zero.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*raw), std::bit_cast<std::uint32_t>(*t.raw))
                << kParameters[t.index].name << " '" << t.text << "': " << *raw;
        }
    }
}

TEST(NormalizedValue, RawValuesAndBack)
{
    struct Case {
        int index;
        double value;
        float raw;
    };
    // Out-of-range values are clamped, so 7.0 gives 1.0, and a NaN gives 0.3 for the drive but
    // 0.25 for the switch. The gain keeps the sign of -0.0, and 1e-300 is too small for a float
    // and becomes 0. The switch yields just two raws, 0.25 below 0.5 and 1.0 from there on.
    const Case cases[] = {
        {kDrive, 0.3, 0.3f},          {kDrive, 0.0, 0.0f},    {kDrive, 1.0, 1.0f},
        {kDrive, -0.5, 0.0f},         {kDrive, 7.0, 1.0f},    {kDrive, std::nan(""), 0.3f},
        {kGain, 0.70000001, 0.7f},    {kGain, -0.0, -0.0f},   {kLfoRate, 1e-300, 0.0f},
        {kOversample, 0.0, 0.25f},    {kOversample, 1.0, 1.0f}, {kOversample, 0.4999, 0.25f},
        {kOversample, 0.5, 1.0f},     {kOversample, std::nan(""), 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(rawFromNormalized(c.index, c.value)),
                  std::bit_cast<std::uint32_t>(c.raw))
            << kParameters[c.index].name << " " << c.value;

    // Widening a float to double is exact, so these can be compared with plain equality.
    EXPECT_EQ(normalizedFromRaw(kDrive, 0.62f), static_cast<double>(0.62f));
    EXPECT_EQ(normalizedFromRaw(kDrive, 1.5f), 1.0);
    EXPECT_EQ(normalizedFromRaw(kDrive, -0.2f), 0.0);
    EXPECT_EQ(normalizedFromRaw(kGain, kNaN), static_cast<double>(0.7f));
    EXPECT_EQ(normalizedFromRaw(kOversample, 0.25f), 0.0);
    // This is the largest float below 0.5, so together with the 0.5 case it pins the switch's
    // threshold exactly.
    EXPECT_EQ(normalizedFromRaw(kOversample, 0.49999997f), 0.0);
    EXPECT_EQ(normalizedFromRaw(kOversample, 0.5f), 1.0);
    EXPECT_EQ(normalizedFromRaw(kOversample, kNaN), 1.0); // a NaN switch is on, as the audio takes it
    // Each default must survive the round trip unchanged. For the switch this means its default
    // has to be one of the two raws that rawFromNormalized returns.
    for (int index = 0; index < kNumParameters; ++index)
        EXPECT_EQ(rawFromNormalized(index, normalizedFromRaw(index, kParameters[index].defaultValue)),
                  kParameters[index].defaultValue)
            << kParameters[index].name;
}

} // namespace
