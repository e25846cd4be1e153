// Parameter names, labels and display texts as the host reads them through
// the dispatcher of the built library.
#include "support/AllocationCounter.h"
#include "support/PluginFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The buffer is much longer than the eight characters a display may take, so a write past the
// ninth byte lands on fill that can still be inspected.
constexpr std::size_t kBuffer = 64;
constexpr char kFill = '#';

struct Text {
    std::string text;
    bool untouched;    // the buffer kept its fill
    bool withinNine;   // nothing written past the ninth byte (eight characters and the terminator)
};

// Sends one text request with a prefilled buffer and reports what came back. The dispatcher has to
// answer 0 for a valid and an unknown index alike.
Text request(const vst2::HostedEffect& effect, VstInt32 opcode, VstInt32 index)
{
    char buffer[kBuffer];
    std::memset(buffer, kFill, sizeof buffer);
    const VstIntPtr answer = effect.dispatch(opcode, index, 0, buffer);
    EXPECT_EQ(answer, 0);
    Text result;
    result.untouched = std::string(buffer, kBuffer) == std::string(kBuffer, kFill);
    // The search is bounded by the buffer, so a text without a terminator becomes <unterminated>
    // instead of being read past the end. Its 14 characters also fail the length checks below.
    const char* end = static_cast<const char*>(std::memchr(buffer, '\0', kBuffer));
    result.text = end ? std::string(buffer, static_cast<std::size_t>(end - buffer)) : std::string("<unterminated>");
    result.withinNine = std::string(buffer + 9, kBuffer - 9) == std::string(kBuffer - 9, kFill);
    return result;
}

std::string display(const vst2::HostedEffect& effect, VstInt32 index, float raw)
{
    // The display opcode carries an index but no value, so the parameter must be set before its
    // text is requested.
    effect.setParameter(index, raw);
    const Text t = request(effect, effGetParamDisplay, index);
    EXPECT_TRUE(t.withinNine) << index << " " << raw;
    return t.text;
}

// An independent model of the rule, from the C library's exact printing.
float mapped(int index, float raw)
{
    // Only indexes 0 to 4 have a curve: q = 2^((raw - centre) * scale). At index 0, raw 0.3 gives
    // 2^(0.1 * 13), about 2.46, which is 7.83 dB. Where raw equals the centre the difference is
    // exactly 0 and q is 1.
    const float centre[] = {0.2f, 0.75f, 0.9f, 0.9f, 0.75f};
    const double scale[] = {13.0, 6.0, 10.0, 10.0, 6.0};
    volatile float q = static_cast<float>(std::pow(2.0, (double(raw) - double(centre[index])) * scale[index]));
    return q;
}

std::string modelDisplay(int index, float raw)
{
    const float q = mapped(index, raw);
    char printed[256];
    // Over raw 0 to 1 these three stay below 10, so six decimals already make eight characters and
    // no cut is needed; the largest is 2^1.5, printed 2.828427.
    if (index == 1 || index == 2 || index == 3) {
        std::snprintf(printed, sizeof printed, "%f", double(q));
        return printed;
    }
    // The logarithm is rounded to float before the multiplication, and the product again after it.
    // Eight characters reach the limit of float precision, so dropping either rounding could
    // change the last digit shown.
    volatile float logarithm = static_cast<float>(std::log10(double(q)));
    volatile float d = static_cast<float>(20.0 * double(logarithm));
    std::snprintf(printed, sizeof printed, "%.200f", double(d)); // every digit, exactly
    // Cutting the full expansion keeps printf from rounding at the eighth character. At index 4,
    // raw 0.74 gives about -0.361236, cut to -0.36123, where rounding would show -0.36124.
    return std::string(printed).substr(0, 8);
}

TEST(ParameterText, NamesAndLabels)
{
    vst2::HostedEffect effect(builtPlugin());
    const char* names[] = {"Drive", "LFORate", "LFODepth", "LFOOffset", "Gain", "Oversample"};
    // The empty last label still needs a written terminator, since an untouched buffer would read
    // as <unterminated>.
    const char* labels[] = {"dB", "Hz", "-", "-", "dB", ""};
    for (int i = 0; i < 6; ++i) {
        const Text name = request(effect, effGetParamName, i);
        EXPECT_EQ(name.text, names[i]);
        // Names are not held to nine bytes: with the terminator LFOOffset takes ten and Oversample
        // eleven, so only the length is checked.
        EXPECT_EQ(name.text.size() < 11, true);
        const Text label = request(effect, effGetParamLabel, i);
        EXPECT_EQ(label.text, labels[i]);
        EXPECT_TRUE(label.withinNine);
    }
}

TEST(ParameterText, DisplayTexts)
{
    struct Case {
        int index;
        float raw;
        const char* text;
    };
    // The dB curves leave the float range at both ends. At index 0, raw 11 means 2^140.4, which
    // overflows to infinity and shows +oo; raw -20 means 2^-262.6, which becomes 0, and its
    // logarithm shows as -oo. The switch at index 5 reads OFF only below 0.5, and NaN is not below
    // anything, so it reads 8X.
    const Case cases[] = {
        // at raw 0, the default and raw 1
        {0, 0.0f, "-15.6535"}, {0, 0.3f, "7.826780"}, {0, 1.0f, "62.61424"},
        {1, 0.0f, "0.044194"}, {1, 0.1f, "0.066986"}, {1, 1.0f, "2.828427"},
        {2, 0.0f, "0.001953"}, {2, 0.1f, "0.003906"}, {2, 1.0f, "2.000000"},
        {3, 0.0f, "0.001953"}, {3, 0.1f, "0.003906"}, {3, 1.0f, "2.000000"},
        {4, 0.0f, "-27.0927"}, {4, 0.7f, "-1.80618"}, {4, 1.0f, "9.030900"},
        {5, 0.0f, "OFF"},      {5, 0.25f, "OFF"},     {5, 1.0f, "8X"},
        // further values
        {0, 0.5f, "23.48033"}, {4, 0.5f, "-9.03090"}, {1, 0.5f, "0.353553"},
        {2, 0.5f, "0.062500"}, {3, 0.5f, "0.062500"},
        // edges: the switch, unity, digits cut not rounded, a sign below 0 dB
        {5, 0.5f, "8X"},       {5, 0.49999997f, "OFF"}, {5, kNaN, "8X"},
        {0, 0.2f, "0.000000"}, {4, 0.75f, "0.000000"}, {4, 0.74f, "-0.36123"}, {0, 0.19f, "-0.78267"},
        // outside [0, 1]: cut numbers, exponent form, "+oo" / "-oo", "nan"
        {1, 1.5f, "22.62741"}, {2, 2.0f, "2048.000"}, {2, 3.0f, "2097152"}, {2, 10.0f, "2.48e+27"},
        {1, 100.0f, "inf"},    {1, -30.0f, "0.000000"}, {1, kNaN, "nan"}, {3, kInf, "inf"},
        {0, 11.0f, "  +oo   "}, {4, 30.0f, "  +oo   "}, {0, kInf, "  +oo   "},
        {0, -20.0f, "  -oo   "}, {4, -1e30f, "  -oo   "}, {0, -kInf, "  -oo   "},
        {0, kNaN, "nan"},      {4, -kNaN, "nan"},     {0, 5.0f, "375.6854"},
        {5, -kInf, "OFF"},     {5, kInf, "8X"},
    };
    vst2::HostedEffect effect(builtPlugin());
    for (const Case& c : cases)
        EXPECT_EQ(display(effect, c.index, c.raw), c.text) << "index " << c.index << " raw " << c.raw;
}

TEST(ParameterText, AcrossTheRangeEightCharactersAsTheModelSays)
{
    vst2::HostedEffect effect(builtPlugin());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
    for (int step = 0; step <= 3000; ++step) {
        // Even steps walk a grid of 1501 points from 0 to 1 with both ends included; odd steps add
        // 1500 random values.
        const float raw = step % 2 == 0 ? static_cast<float>(step / 2) / 1500.0f : anywhere(random);
        for (int index = 0; index < 5; ++index) {
            const std::string text = display(effect, index, raw);
            ASSERT_EQ(text.size(), 8u) << index << " " << raw << ": " << text;
            ASSERT_EQ(text, modelDisplay(index, raw)) << index << " " << raw;
        }
    }
}

TEST(ParameterText, AnyRawValueGivesATerminatedTextOfAtMostEight)
{
    vst2::HostedEffect effect(builtPlugin());
    std::mt19937 random(8);
    for (int n = 0; n < 20000; ++n) {
        // Random bit patterns reach NaNs, infinities, denormals and huge values of both signs. The
        // cast to 32 bits matters because the generator's result type may be wider, and bit_cast
        // demands equal sizes.
        const float raw = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        const int index = n % 6;
        effect.setParameter(index, raw);
        const Text t = request(effect, effGetParamDisplay, index);
        ASSERT_FALSE(t.untouched) << raw;
        ASSERT_TRUE(t.withinNine) << index << " " << raw;
        ASSERT_LE(t.text.size(), 8u) << index << " " << raw << ": " << t.text;
        ASSERT_FALSE(t.text.empty()) << index << " " << raw;
    }
}

TEST(ParameterText, IndexOutsideTheParametersLeavesTheBuffer)
{
    vst2::HostedEffect effect(builtPlugin());
    // Index 6 is the first past the six parameters, and the extremes would expose a bounds check
    // that fails through sign or overflow. Untouched means that not even a terminator was written.
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
        for (VstInt32 index : {6, 7, -1, 1000, std::numeric_limits<VstInt32>::min(),
                               std::numeric_limits<VstInt32>::max()})
            EXPECT_TRUE(request(effect, opcode, index).untouched) << opcode << " " << index;
}

TEST(ParameterText, PointWhateverTheHostLocale)
{
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"};
    const char* chosen = nullptr;
    // For a locale that is not installed setlocale returns null and changes nothing, so the first
    // success is also the locale left in force.
    for (const char* name : candidates)
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/test installs de_DE.UTF-8)";

    // Printed while the chosen locale is in force, this shows that its decimal mark is a comma;
    // without that the texts below would prove nothing.
    char probe[32];
    std::snprintf(probe, sizeof probe, "%f", 0.5);
    vst2::HostedEffect effect(builtPlugin());
    const std::string drive = display(effect, 0, 0.3f);
    const std::string rate = display(effect, 1, 0.5f);
    // The locale belongs to the whole process, so it is put back before the results are judged.
    // Later tests in the same process would otherwise get commas from the model's snprintf.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(probe, "0,500000") << chosen << " does not use a comma";
    EXPECT_EQ(drive, "7.826780");
    EXPECT_EQ(rate, "0.353553");
}

TEST(ParameterText, RequestsAllocateNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    vst2::HostedEffect effect(builtPlugin());
    char buffer[kBuffer];
    long allocated = 0;
    {
        // The counter lives only around the parameter changes and requests. The effect is built
        // before it and the check comes after it, because a failing EXPECT allocates its message.
        AllocationCounter allocations;
        for (float raw : {0.0f, 0.3f, 1.0f, 5.0f, 1e30f, -1e30f, kNaN, kInf})
            for (VstInt32 index = 0; index < 6; ++index) {
                effect.setParameter(index, raw);
                effect.dispatch(effGetParamDisplay, index, 0, buffer);
                effect.dispatch(effGetParamName, index, 0, buffer);
                effect.dispatch(effGetParamLabel, index, 0, buffer);
            }
        allocated = allocations.count();
    }
    EXPECT_EQ(allocated, 0);
}

} // namespace
