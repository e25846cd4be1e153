// The state extension of Morvanta.clap: the effect's program file through
// the host's streams, whatever amount they move a call; bytes that are not
// such a file refused with nothing changed.
#include "ClapFixture.h"
#include "presets/ProgramState.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>

namespace {

const std::vector<std::pair<int, float>> kSettings = {{0, 0.8f}, {1, 0.45f}, {2, 0.7f},
                                                      {3, 0.2f}, {4, 0.55f}, {kSwitch, 1.0f}};

std::vector<std::uint8_t> savedState(ClapPlugin& plugin, std::size_t perCall = kAnyAmount)
{
    ByteSink sink(perCall);
    EXPECT_TRUE(plugin->save(sink.stream()));
    return sink.bytes();
}

std::vector<double> values(ClapPlugin& plugin)
{
    std::vector<double> result;
    for (std::uint32_t id = 0; id < kParameterCount; ++id)
        result.push_back(plugin->value(id).value_or(-1.0));
    return result;
}

Stereo processed(ClapPlugin& plugin, const Stereo& in)
{
    Stereo out = Stereo::silence(in.frames());
    plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(),
                          static_cast<std::uint32_t>(in.frames()));
    return out;
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

TEST(ClapState, IsTheEffectsProgramFile)
{
    ClapPlugin plugin;
    plugin.flushRaw(kSettings);
    const std::vector<std::uint8_t> bytes = savedState(plugin);
    ASSERT_EQ(bytes.size(), kProgramStateSize);
    EXPECT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "FxCk", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "MRVN", 4), 0);
    StereoEngine engine;
    ASSERT_TRUE(loadProgramState(engine, bytes.data(), bytes.size()));
    for (const auto& [index, raw] : kSettings)
        EXPECT_EQ(bitsOf(engine.parameter(index)), bitsOf(raw)) << index;
}

// Saved through streams that take 1, 23 or any number of bytes a call, and
// loaded through ones that give 1, 17 or any: the same bytes, and a fresh
// instance then holds the same values, saves the same bytes again and
// sounds the same.
TEST(ClapState, RoundTripThroughShortReadsAndWrites)
{
    const Stereo in = Stereo::noise(2048, 5);
    ClapPlugin original;
    original.flushRaw(kSettings);
    const std::vector<std::uint8_t> bytes = savedState(original);
    const Stereo expected = processed(original, in);
    for (std::size_t perCall : {std::size_t{1}, std::size_t{23}, kAnyAmount}) {
        EXPECT_EQ(savedState(original, perCall), bytes) << perCall;
        for (bool active : {false, true}) {
            ClapPlugin fresh(48000.0, active);
            ByteSource source(bytes, perCall == 23 ? 17 : perCall);
            ASSERT_TRUE(fresh->load(source.stream())) << perCall;
            EXPECT_EQ(values(fresh), values(original)) << perCall;
            EXPECT_EQ(savedState(fresh), bytes) << perCall;
            if (!active) {
                ASSERT_TRUE(fresh->activate(48000.0));
                ASSERT_TRUE(fresh->startProcessing());
            }
            EXPECT_TRUE(sameBits(processed(fresh, in), vstRender(48000.0f, kSettings, in, {{2048, {}}})));
            EXPECT_EQ(fresh.host.rescans(), std::vector<std::uint32_t>{clap::kParamRescanValues}) << perCall;
        }
    }
    EXPECT_TRUE(sameBits(expected, vstRender(48000.0f, kSettings, in, {{2048, {}}})));
}

// A state loaded while the instance processes takes effect from the next
// block, all six values at once.
TEST(ClapState, LoadWhileProcessingTakesEffectFromTheNextBlock)
{
    ClapPlugin source;
    source.flushRaw(kSettings);
    const std::vector<std::uint8_t> bytes = savedState(source);

    const Stereo in = Stereo::noise(1024, 15);
    std::vector<RawChange> allAtOnce;
    for (const auto& [index, raw] : kSettings)
        allAtOnce.push_back({512, index, raw});
    const Stereo expected = vstRender(48000.0f, {}, in, {{1024, allAtOnce}});

    ClapPlugin plugin;
    Stereo out = Stereo::silence(1024);
    plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512);
    ByteSource stream(bytes);
    ASSERT_TRUE(plugin->load(stream.stream()));
    // The host reads the new values before the audio thread has taken them.
    for (const auto& [index, raw] : kSettings)
        EXPECT_EQ(plugin->value(static_cast<std::uint32_t>(index)), clapValueOf(index, raw)) << index;
    EXPECT_EQ(savedState(plugin), bytes);
    plugin->processStereo(in.left.data() + 512, in.right.data() + 512, out.left.data() + 512,
                          out.right.data() + 512, 512);
    EXPECT_TRUE(sameBits(out, expected));

    // Loaded while active and then deactivated before any block: the values
    // are there all the same.
    ClapPlugin idle;
    ByteSource again(bytes);
    ASSERT_TRUE(idle->load(again.stream()));
    idle->stopProcessing();
    idle->deactivate();
    EXPECT_EQ(values(idle), values(source));
}

// A load that leaves the values as they are asks for no rescan; a host
// without the params extension, or without its rescan, gets no call.
TEST(ClapState, RescanOnlyWhenValuesChange)
{
    ClapPlugin defaults(48000.0, false);
    const std::vector<std::uint8_t> sameAsDefaults = savedState(defaults);
    ClapPlugin changed(48000.0, false);
    changed.flushRaw({{2, 0.9f}});
    const std::vector<std::uint8_t> other = savedState(changed);

    ClapPlugin plugin(48000.0, false);
    ByteSource same(sameAsDefaults);
    ASSERT_TRUE(plugin->load(same.stream()));
    EXPECT_TRUE(plugin.host.rescans().empty());
    ByteSource differing(other);
    ASSERT_TRUE(plugin->load(differing.stream()));
    EXPECT_EQ(plugin.host.rescans(), std::vector<std::uint32_t>{clap::kParamRescanValues});

    for (ClapHost::Offers offers :
         {ClapHost::Offers::nothing, ClapHost::Offers::paramsWithoutRescan, ClapHost::Offers::noGetExtension}) {
        ClapPlugin quiet(48000.0, true, offers);
        ByteSource stream(other);
        EXPECT_TRUE(quiet->load(stream.stream()));
        EXPECT_EQ(quiet->value(2), 0.9f);
        EXPECT_EQ(quiet.host.requests(), 0);
    }
}

// Streams that fail, and bytes that are not a program file of this effect:
// refused, and the instance holds, saves and sounds as before.
TEST(ClapState, BadStreamsAreRefusedWithNothingChanged)
{
    ClapPlugin source;
    source.flushRaw({{0, 0.9f}, {4, 0.2f}});
    const std::vector<std::uint8_t> good = savedState(source);
    const auto edited = [&](auto edit) {
        std::vector<std::uint8_t> bytes = good;
        edit(bytes);
        return bytes;
    };
    std::mt19937 random(77);
    std::vector<std::uint8_t> megabyte(1 << 20);
    for (std::uint8_t& b : megabyte)
        b = static_cast<std::uint8_t>(random());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t perCall = kAnyAmount;
        std::size_t failAt = kAnyAmount;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {good[0]}},
        {"truncated", {good.begin(), good.end() - 1}},
        {"truncated, a byte a call", {good.begin(), good.end() - 1}, 1},
        {"one byte too many", edited([](auto& b) { b.push_back(0); })},
        {"twice", edited([&](auto& b) { b.insert(b.end(), good.begin(), good.end()); })},
        {"foreign id", edited([](auto& b) { put32(b, 16, 0x41424344); })},
        {"not a program file", edited([](auto& b) { std::memcpy(b.data() + 8, "FBCh", 4); })},
        {"not CcnK", edited([](auto& b) { b[0] = 'X'; })},
        {"wrong size field", edited([](auto& b) { put32(b, 4, 73); })},
        {"wrong parameter count", edited([](auto& b) { put32(b, 24, 5); })},
        {"newer version", edited([](auto& b) { put32(b, 20, 99); })},
        {"NaN value", edited([](auto& b) { put32(b, 56, 0x7FC00000); })},
        {"random megabyte", megabyte, 4096},
        {"read error at the start", good, kAnyAmount, 0},
        {"read error midway", good, 10, 40},
        {"read error at the end", good, 1, good.size()},
    };
    const Stereo in = Stereo::noise(512, 25);
    ClapPlugin reference;
    reference.flushRaw({{1, 0.6f}});
    const Stereo expected = processed(reference, in);
    for (const Case& c : cases) {
        ClapPlugin plugin;
        plugin.flushRaw({{1, 0.6f}});
        const std::vector<double> before = values(plugin);
        const std::vector<std::uint8_t> saved = savedState(plugin);
        ByteSource stream(c.bytes, c.perCall, c.failAt);
        EXPECT_FALSE(plugin->load(stream.stream())) << c.what;
        EXPECT_EQ(values(plugin), before) << c.what;
        EXPECT_EQ(savedState(plugin), saved) << c.what;
        EXPECT_TRUE(plugin.host.rescans().empty()) << c.what;
        EXPECT_TRUE(sameBits(processed(plugin, in), expected)) << c.what;
    }
    // No stream, or one without its function.
    ClapPlugin plugin;
    EXPECT_FALSE(plugin->load(nullptr));
    EXPECT_FALSE(plugin->save(nullptr));
    const clap::InputStream noRead{nullptr, nullptr};
    const clap::OutputStream noWrite{nullptr, nullptr};
    EXPECT_FALSE(plugin->load(&noRead));
    EXPECT_FALSE(plugin->save(&noWrite));
}

// A stream that takes nothing, or fails, fails the save; what the host got
// is never more than the state.
TEST(ClapState, FailingWritesFailTheSave)
{
    ClapPlugin plugin;
    for (std::size_t failAfter : {std::size_t{0}, std::size_t{1}, std::size_t{40}, kProgramStateSize - 1}) {
        ByteSink sink(7, failAfter);
        EXPECT_FALSE(plugin->save(sink.stream())) << failAfter;
        EXPECT_LE(sink.bytes().size(), failAfter);
    }
    ByteSink exact(kAnyAmount, kProgramStateSize);
    EXPECT_TRUE(plugin->save(exact.stream()));
}

} // namespace
