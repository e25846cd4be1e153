#include "dsp/CurveCache.h"
#include "dsp/ParameterCurves.h"
#include "dsp/TabledExp2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Every quantity of a cache that has seen a long history against those of
// a cache seeing the record for the first time, which runs every curve.
void expectFreshResults(CurveCache& cache, const ProgramRecord& record, float rate, const char* what, int step)
{
    const CoreSettings& kept = cache.settings(record, rate);
    CurveCache fresh;
    const CoreSettings& direct = fresh.settings(record, rate);
    const float drive = record.value(kDrive);
    SCOPED_TRACE(testing::Message() << what << " step " << step << ": Drive raw 0x" << std::hex << bits(drive));
    EXPECT_EQ(bits(kept.drive), bits(driveFactor(drive)));
    EXPECT_EQ(bits(kept.drive), bits(direct.drive));
    EXPECT_EQ(bits(kept.coefficient), bits(direct.coefficient));
    EXPECT_EQ(bits(kept.depth), bits(direct.depth));
    EXPECT_EQ(bits(kept.offset), bits(direct.offset));
    EXPECT_EQ(bits(kept.gain), bits(direct.gain));
    EXPECT_EQ(bits(kept.increment), bits(direct.increment));
}

// Raw values no host should send, each with the curve's own answer: NaNs of
// both signs and other payloads, infinities, negative and tiny values, the
// two zeros, values past the ends.
const float kOddValues[] = {
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::bit_cast<float>(0x7FC12345u),
    std::bit_cast<float>(0xFFA00001u),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    0.0f,
    -0.0f,
    -0.3f,
    -1e30f,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    1.0f,
    1.5f,
    40.0f,
    std::numeric_limits<float>::max(),
};

TEST(CurveCache, DriveValuesSeenBeforeGiveTheCurvesFloats)
{
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> history;
    for (float odd : kOddValues)
        history.push_back(odd);
    // A looped ramp as hosts automate, then many values met once.
    for (int loop = 0; loop < 3; ++loop)
        for (int k = 0; k < 64; ++k)
            history.push_back(0.3f + 0.4f * static_cast<float>(k) / 64);
    for (int i = 0; i < 5000; ++i)
        history.push_back(unit(random));

    CurveCache cache;
    ProgramRecord record;
    const float rates[] = {44100.0f, 48000.0f, 1.0f, 192000.0f};
    int step = 0;
    for (float drive : history) {
        record.setValue(kDrive, drive);
        expectFreshResults(cache, record, rates[step % 4 == 0 ? (step / 4) % 4 : 0], "first time", step);
        ++step;
    }
    // Every value again after all the others, then draws from a small pool
    // of them in random order, so that entries are found, pushed aside and
    // replaced in every order; with the other values and the rate changing
    // now and then.
    for (float drive : history) {
        record.setValue(kDrive, drive);
        expectFreshResults(cache, record, 44100.0f, "again", step++);
    }
    std::uniform_int_distribution<std::size_t> pick(0, 299);
    for (int i = 0; i < 20000; ++i) {
        record.setValue(kDrive, history[pick(random)]);
        if (i % 97 == 0)
            record.setValue(kGain, unit(random));
        if (i % 89 == 0)
            record.setValue(kLfoRate, unit(random));
        const float rate = i % 101 == 0 ? rates[(i / 101) % 4] : 44100.0f;
        expectFreshResults(cache, record, rate, "pool", step++);
        if (testing::Test::HasFailure())
            return;
    }
}

// Only the Drive value changes, and every call takes the other quantities
// it took before: the memo answers for Drive alone.
TEST(CurveCache, OtherQuantitiesStayWhileDriveRevisits)
{
    CurveCache cache;
    ProgramRecord record;
    record.setValue(kLfoRate, 0.9f);
    record.setValue(kLfoDepth, 0.2f);
    record.setValue(kLfoOffset, 0.4f);
    record.setValue(kGain, 0.6f);
    for (int loop = 0; loop < 4; ++loop)
        for (float drive : {0.1f, 0.5f, -0.0f, 0.0f, 0.5f, 0.1f}) {
            record.setValue(kDrive, drive);
            expectFreshResults(cache, record, loop % 2 == 0 ? 44100.0f : 96000.0f, "revisit", loop);
        }
}

} // namespace

namespace {

float powerOfTwo(double e) { return static_cast<float>(std::pow(2.0, e)); }

// The tabled power against the library's at exponents it leaves to the
// library (out of range, NaN, results no normal float holds, a power next
// to a float rounding midpoint) and at many it computes itself.
TEST(TabledExp2, GivesThePowersFloats)
{
    const double nearMidpoint = std::log2(1.0 + 0x1p-24);
    const double exponents[] = {
        0.0, -0.0, 1.0, -1.0, 10.4, -2.6, 0.5, 127.0, 127.999, 128.0, 128.5, 1e300, -125.999, -126.0,
        -126.5, -130.37, -149.0, -149.6, -151.0, -1e300, nearMidpoint, 5.0 + nearMidpoint, -3.0 + nearMidpoint,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(),
    };
    for (double e : exponents)
        EXPECT_EQ(bits(tabledExp2(e)), bits(powerOfTwo(e))) << std::hexfloat << e;
    // About 90 units of the double past the midpoint, either side: within
    // the approximation's margin, so the library decides.
    for (double e : {nearMidpoint, nearMidpoint + 0x1p-45, nearMidpoint - 0x1p-45}) {
        double y;
        EXPECT_FALSE(tabledExp2Decides(e, y)) << std::hexfloat << e;
        EXPECT_EQ(bits(tabledExp2(e)), bits(powerOfTwo(e))) << std::hexfloat << e;
    }

    std::mt19937_64 random(28);
    std::uniform_real_distribution<double> anywhere(-140.0, 140.0);
    std::uniform_real_distribution<double> drive(-2.7, 10.5);
    for (int i = 0; i < 1000000; ++i) {
        const double e = i % 2 == 0 ? anywhere(random) : drive(random);
        ASSERT_EQ(bits(tabledExp2(e)), bits(powerOfTwo(e))) << std::hexfloat << e;
    }
}

} // namespace
