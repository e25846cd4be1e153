// Morvanta.clap processing audio as a CLAP host drives it, against the
// VST 2.x effect: the same output bit for bit, parameter value events taking
// effect at their frames as a VST 2.x host's split blocks do.
#include "ClapFixture.h"
#include "support/AllocationCounter.h"
#include "support/HostFloatingPointMode.h"
#include "support/RandomBlocks.h"
#include "support/SameSamples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Serves the rate table of the activate test, with either sign; the NaN above goes into an event
// list instead.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The raw values after construction.
constexpr float kDefaults[kParameterCount] = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f};

// Names an event list in a failure message: each change becomes (frame,index,raw), so {{100, 1,
// 0.8f}} reads (100,1,0.8), and an empty list reads none instead of leaving a gap.
std::string describe(const std::vector<RawChange>& changes)
{
    std::ostringstream text;
    for (const RawChange& c : changes)
        text << '(' << c.frame << ',' << c.index << ',' << c.raw << ')';
    return changes.empty() ? "none" : text.str();
}

// Pins absolute output values, where the other audio tests only compare two renders. A change that
// moved the CLAP and the VST 2.x output alike would pass those and fail here.
TEST(ClapProcess, WorkedExamples)
{
    struct Case {
        float oversample;
        float expected[6];
    };
    // One row for each side of the switch: 0.25 lies below the 0.5 threshold in clapValueOf and is
    // sent as 0, 1.0 is sent as 1. The literals are compared by bits, so each must keep enough
    // digits to name exactly one float.
    const Case cases[] = {
        {0.25f, {0.5776518f, -2.2096283e-06f, -4.3705195e-06f, -7.2042667e-06f, -0.57766247f, 0.44818729f}},
        {1.0f, {0.089707196f, 0.35519171f, 0.36228183f, 0.18809015f, -0.030260473f, -0.33079794f}},
    };
    // An impulse, its tail, then two more steps. Both channels get the same samples, so one row of
    // expected values serves left and right. All the inputs are exact in float and in double, so
    // the 64-bit run further down starts from the same signal.
    const std::vector<float> samples = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
    const Stereo in{samples, samples};
    for (const Case& c : cases) {
        const Stereo out = clapRender(44100.0, {{kSwitch, c.oversample}}, in, {{6, {}}});
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bitsOf(out.left[i]), bitsOf(c.expected[i])) << c.oversample << " sample " << i;
            EXPECT_EQ(bitsOf(out.right[i]), bitsOf(c.expected[i])) << c.oversample << " sample " << i;
        }
        EXPECT_TRUE(sameBits(out, vstRender(44100.0f, {{kSwitch, c.oversample}}, in, {{6, {}}})));

        // The same in 64-bit buffers, widened.
        ClapPlugin plugin(44100.0);
        // A fresh instance needs the switch flushed again, and the impulse must not meet the tail
        // that an earlier render left in the state.
        plugin.flushRaw({{kSwitch, c.oversample}});
        const double wide[6] = {1.0, 0.0, 0.0, 0.0, -1.0, 0.5};
        double left[6], right[6];
        ASSERT_EQ(plugin->processStereo64(wide, wide, left, right, 6), clap::kProcessContinue);
        for (int i = 0; i < 6; ++i) {
            // Widening a float to double is exact, so plain equality suffices; a result computed
            // in double and never rounded to float would differ in its low bits.
            EXPECT_EQ(left[i], static_cast<double>(c.expected[i])) << c.oversample << " 64-bit sample " << i;
            EXPECT_EQ(right[i], static_cast<double>(c.expected[i])) << c.oversample << " 64-bit sample " << i;
        }
    }
}

TEST(ClapProcess, BlockLengthsInAndOutOfPlaceMatchTheVstEffect)
{
    // The lengths sit on and beside powers of two, where block loops tend to go wrong, and run
    // from 1 to 8192, the smallest and largest block the fixture activates with. 9000 frames is no
    // multiple of the long ones: 4097 gives blocks of 4097, 4097 and 806, so a short last block is
    // covered too.
    const int lengths[] = {1, 2, 3, 7, 31, 32, 33, 100, 512, 1023, 1024, 1025, 4097, 8192};
    const Stereo in = Stereo::noise(9000, 11);
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<std::pair<int, float>> settings = {{0, 0.55f}, {2, 0.8f}, {3, 0.6f}, {kSwitch, oversample}};
        for (int length : lengths) {
            const std::vector<Block> blocks = evenBlocks(static_cast<int>(in.frames()), length);
            const Stereo expected = vstRender(48000.0f, settings, in, blocks);
            // In place, the output buffers start as a copy of the input and are read and written
            // by the same call. A sample written before it has been read would spoil the result
            // here and not in the render with separate buffers.
            for (bool inPlace : {false, true})
                EXPECT_TRUE(sameBits(clapRender(48000.0, settings, in, blocks, inPlace), expected))
                    << "length " << length << " oversample " << oversample << " in place " << inPlace;
        }
    }
}

TEST(ClapProcess, ValueEventsMatchTheVstEffectWithTheBlockSplit)
{
    // These lists vary how densely events fall. every16 moves the gain from 0.3 at frame 0 to 0.78
    // at frame 240; every2 goes round the first three parameters, as even frames modulo 3 give 0,
    // 2, 1, 0 and so on.
    std::vector<RawChange> every16, every2, crowded;
    for (int f = 0; f < 256; f += 16)
        every16.push_back({f, 4, 0.3f + 0.002f * static_cast<float>(f)});
    for (int f = 0; f < 256; f += 2)
        every2.push_back({f, f % 3, 0.2f + 0.002f * static_cast<float>(f)});
    // 150 events share frame 40, 30 for each of five parameters, with rising values. They must be
    // applied in the order given, so that the last value for each parameter is the one that
    // remains.
    for (int i = 0; i < 150; ++i) // more events at one frame than one engine call takes
        crowded.push_back({40, i % 5, 0.001f * static_cast<float>(i)});
    std::vector<RawChange> everyFrame, fewApart;
    for (int f = 0; f < 256; ++f) // each parameter but the switch in turn
        everyFrame.push_back({f, f % kSwitch, static_cast<float>(f % 13) / 13.0f});
    RandomBlocks random(27);
    for (int f = 1 + random.below(9); f < 256; f += 1 + random.below(9)) { // closer than a pipeline is deep
        const int i = random.below(kParameterCount);
        const float v = random.value();
        // The conditional nests to the right: a parameter other than the switch keeps v, and the
        // switch gets 0.25 or 1.0. So v = 0.3 stays 0.3 for index 0 but becomes 0.25 for index 5.
        fewApart.push_back({f, i, i != kSwitch ? v : v < 0.5f ? 0.25f : 1.0f});
    }
    // An event never takes effect earlier than the one before it. With frames 200, 50, 120 all
    // three apply at 200; with 10, 5000, 20 the first applies at 10 and the other two after the
    // block. As each list is repeated in every block, a change past the end is heard from the next
    // block on.
    const std::vector<RawChange> lists[] = {
        {},
        {{0, 0, 0.9f}},
        {{100, 1, 0.8f}},
        {{100, 0, 0.9f}, {100, 4, 0.2f}, {100, 0, 0.1f}},
        {{255, 2, 0.95f}},
        {{200, 0, 0.9f}, {50, 4, 0.3f}, {120, 3, 0.7f}},   // out of order
        {{300, 0, 0.9f}},                                 // past the block
        {{10, 1, 0.6f}, {5000, 2, 0.9f}, {20, 3, 0.1f}},  // past, then earlier
        {{64, kSwitch, 1.0f}, {192, kSwitch, 0.25f}},     // the path switched
        {{0, 0, kNaN}, {30, 4, -3.0f}, {60, 1, 2.0f}},    // clamped as setParameter's answer
        every16,
        every2,
        crowded,
        {{0, 1, 0.9f}, {0, 1, 0.6f}, {255, 4, 0.1f}, {255, 4, 0.8f}}, // two of one at the first, the last frame
        everyFrame,
        fewApart,
    };
    const Stereo in = Stereo::noise(1024, 21);
    for (float oversample : {0.0f, 1.0f}) {
        for (const std::vector<RawChange>& list : lists) {
            // The VST 2.x effect gets the raw values a CLAP value stands
            // for: a NaN the default, beyond the range the nearer end.
            std::vector<RawChange> raw = list;
            // Only the reference's copy is cleaned; the CLAP side gets the list as it stands and
            // has to reach the same values itself. NaN is tested first because comparisons with it
            // are false, so std::clamp would hand it back. In the clamping list NaN becomes 0.3,
            // -3 becomes 0 and 2 becomes 1.
            for (RawChange& c : raw)
                c.raw = std::isnan(c.raw) ? kDefaults[c.index] : std::clamp(c.raw, 0.0f, 1.0f);
            const std::vector<std::pair<int, float>> settings = {{kSwitch, oversample}};
            // 1024 frames make four blocks of 256, each with the whole list, so a change also
            // meets the state that the earlier blocks left.
            const Stereo expected = vstRender(44100.0f, settings, in, evenBlocks(1024, 256, raw));
            EXPECT_TRUE(sameBits(clapRender(44100.0, settings, in, evenBlocks(1024, 256, list)), expected))
                << describe(list) << " oversample " << oversample;
        }
    }
}

// Twenty seconds at 44100 Hz in blocks of random length, one in eight a
// single frame, with random value events: at random frames in the block, of
// random parameters, to random values; the switch's only when the stream
// may change paths. In place and apart, against the VST 2.x effect with
// each block split at its events.
TEST(ClapProcess, LongStreamOfRandomEventsMatchesTheSplitVstBlocks)
{
    struct Case {
        const char* name;
        float oversample;
        bool switching;
    };
    const Case cases[] = {{"direct", 0.25f, false}, {"oversampled", 1.0f, false}, {"switching", 0.25f, true}};
    unsigned seed = 300;
    for (const Case& c : cases) {
        // The seed moves on by 10 for each case, giving 310, 320 and 330. The noise below takes
        // seed + 1 for the left channel and seed + 2 for the right, so no two generators in this
        // test share a seed.
        RandomBlocks random(seed += 10);
        std::vector<Block> blocks;
        // Blocks are drawn until at least 882000 frames are reached, and the last may run past
        // that. The input is therefore sized from this sum; with a fixed length the final block
        // would read beyond its end.
        int frames = 0;
        while (frames < 20 * 44100) {
            Block block{random.length(), {}};
            for (int i = 0, count = random.changeCount(block.frames); i < count; ++i) {
                // kSwitch is the last index, so using it as the bound leaves the switch out, while
                // kParameterCount lets it in.
                const int index = random.below(c.switching ? kParameterCount : kSwitch);
                const float value = random.value();
                block.changes.push_back(
                    {random.below(block.frames), index, index != kSwitch ? value : value < 0.5f ? 0.25f : 1.0f});
            }
            // Events are drawn at random frames. Left unsorted, an event at 50 after one at 200
            // would be held back to 200, and the changes would bunch up late in the block. The
            // sort is stable so that events at one frame keep their drawn order, which decides the
            // value that remains.
            std::stable_sort(block.changes.begin(), block.changes.end(),
                             [](const RawChange& a, const RawChange& b) { return a.frame < b.frame; });
            frames += block.frames;
            blocks.push_back(std::move(block));
        }
        const Stereo in = Stereo::noise(static_cast<std::size_t>(frames), seed + 1);
        const std::vector<std::pair<int, float>> settings = {{kSwitch, c.oversample}};
        const Stereo expected = vstRender(44100.0f, settings, in, blocks);
        for (bool inPlace : {false, true})
            EXPECT_TRUE(sameBits(clapRender(44100.0, settings, in, blocks, inPlace), expected))
                << c.name << (inPlace ? ", in place" : ", apart");
    }
}

// Events a host may send that are not this plug-in's to act on change
// nothing: other spaces, other types, unknown ids, an event shorter than a
// parameter value event.
TEST(ClapProcess, EventsThatAreNotOursChangeNothing)
{
    // Starts from an event that would count, setting a parameter to 0.9 at frame 10, and
    // overwrites the header fields. Each case is thus wrong in its header or its id, and an event
    // acted on by mistake would move the value away from the default.
    const auto withHeader = [](std::uint16_t space, std::uint16_t type, std::uint32_t size, std::uint32_t id) {
        clap::EventParamValue event = parameterEvent(10, id, 0.9);
        event.header.space_id = space;
        event.header.type = type;
        event.header.size = size;
        return event;
    };
    // The size a complete value event states in its header. The last case keeps the right space,
    // type and id and states only 16, so the size alone must rule it out.
    const std::uint32_t full = sizeof(clap::EventParamValue);
    const clap::EventParamValue cases[] = {
        withHeader(1, clap::kEventParamValue, full, 0),
        withHeader(0, clap::kEventParamMod, full, 0),
        withHeader(0, clap::kEventParamGestureBegin, 20, 0),
        withHeader(0, clap::kEventNoteOn, 40, 0),
        withHeader(0, clap::kEventMidi, 24, 0),
        withHeader(0, 99, full, 0),
        withHeader(0, clap::kEventParamValue, full, 6),
        withHeader(0, clap::kEventParamValue, full, clap::kInvalidId),
        withHeader(0, clap::kEventParamValue, 16, 0),
    };
    const Stereo in = Stereo::noise(512, 31);
    const Stereo expected = vstRender(48000.0f, {}, in, {{512, {}}});
    for (const clap::EventParamValue& event : cases) {
        ClapPlugin plugin;
        InputEventList events;
        events.add(event);
        Stereo out = Stereo::silence(512);
        plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512, &events);
        EXPECT_TRUE(sameBits(out, expected)) << "space " << event.header.space_id << " type " << event.header.type
                                             << " size " << event.header.size << " id " << event.param_id;
        // Checks the stored value as well as the sound. The value read back is the float 0.3
        // widened to double, which is not the double 0.3, hence the f suffix.
        EXPECT_EQ(plugin->value(0), 0.3f) << event.header.type;
    }
}

// A process call without frames handles its events and touches no audio;
// null buffers and in-place pointers (as Qtractor's) alike.
TEST(ClapProcess, ZeroFramesTakeTheEventsAndTouchNoAudio)
{
    const Stereo in = Stereo::noise(256, 41);
    // The reference has a block of no frames carrying both changes, then the audio. The changes
    // must therefore be in force from the first frame of the following block.
    const Stereo expected = vstRender(48000.0f, {}, in, {{0, {{0, 0, 0.85f}, {0, 4, 0.4f}}}, {256, {}}});
    for (bool nullBuffers : {true, false}) {
        ClapPlugin plugin;
        InputEventList events;
        events.add(parameterEvent(0, 0, 0.85));
        events.add(parameterEvent(7, 4, 0.4)); // past a block of none
        Stereo marker = Stereo::filled(4, 123.0f);
        if (nullBuffers) {
            // No ports and null port pointers, so nothing may be looked up in them when there are
            // no frames. The leading -1 tells the plug-in that the host has no steady time to
            // offer.
            const clap::Process process{-1, 0, nullptr, nullptr, nullptr, 0, 0, events.list(), nullptr};
            EXPECT_EQ(plugin->process(process), clap::kProcessContinue);
        } else {
            EXPECT_EQ(plugin->processStereo(marker.left.data(), marker.right.data(), marker.left.data(),
                                            marker.right.data(), 0, &events),
                      clap::kProcessContinue);
        }
        EXPECT_TRUE(sameBits(marker, Stereo::filled(4, 123.0f)));
        // The event carried the double 0.85, and what is read back is that value rounded to float.
        EXPECT_EQ(plugin->value(0), 0.85f);
        // The zero-frame call wrote no audio, so its events show up only here, in the next block
        // of the same instance.
        Stereo out = Stereo::silence(256);
        plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256);
        EXPECT_TRUE(sameBits(out, expected)) << nullBuffers;
    }
}

// Input constant masks are a hint: the output is the same, and the output
// masks are written, 0, on every call.
TEST(ClapProcess, ConstantMasksChangeNothingAndOutputMasksAreCleared)
{
    // Each signal really is constant, so the mask 0x3, one bit for each of the two channels, tells
    // the truth. A plug-in that took a shortcut on the hint would still have to produce the filter
    // and LFO history of the full computation.
    const Stereo inputs[] = {Stereo::silence(300), Stereo::filled(300, 0.5f), Stereo::filled(300, -1.0f)};
    for (const Stereo& in : inputs) {
        const Stereo expected = vstRender(48000.0f, {}, in, {{300, {}}});
        ClapPlugin plugin;
        Stereo out = Stereo::silence(300);
        // The buffer record has the same non-const channel pointers for input and output, so the
        // const of the input has to be cast away to fill it in.
        float* inPointers[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
        float* outPointers[2] = {out.left.data(), out.right.data()};
        const clap::AudioBuffer input{inPointers, nullptr, 2, 0, 0x3};
        // All bits start set, so a mask the plug-in did not write would be seen as nonzero.
        clap::AudioBuffer output{outPointers, nullptr, 2, 0, ~std::uint64_t{0}};
        const InputEventList events;
        OutputEventList outEvents;
        const clap::Process process{0, 300, nullptr, &input, &output, 1, 1, events.list(), outEvents.list()};
        EXPECT_EQ(plugin->process(process), clap::kProcessContinue);
        EXPECT_EQ(output.constant_mask, 0u) << in.left[0];
        EXPECT_TRUE(sameBits(out, expected)) << in.left[0];
        EXPECT_EQ(outEvents.pushed(), 0);
    }
}

// 64-bit buffers, which the ports declare they support, are converted
// exactly: the output is the 32-bit output on the rounded input, widened,
// at every block length, in place and apart, with events, on both paths.
TEST(ClapProcess, SixtyFourBitBuffersAreTheFloatOutputWidened)
{
    constexpr int kFrames = 110000;
    const Stereo narrowSource = Stereo::noise(kFrames, 51);
    // Pushes the doubles off the float grid. Between 0.5 and 1 floats lie about 6e-8 apart, so an
    // offset near 1e-9 rounds away there, but on samples near zero it can change the rounded
    // float. That is why the float input is made from the sums and not taken from the noise
    // itself.
    const std::vector<float> jitter = noise(kFrames, 53, 1e-9f);
    std::vector<double> left(kFrames), right(kFrames);
    Stereo narrow = Stereo::silence(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        left[i] = static_cast<double>(narrowSource.left[i]) + jitter[i];
        right[i] = static_cast<double>(narrowSource.right[i]) - jitter[i];
        narrow.left[i] = static_cast<float>(left[i]);
        narrow.right[i] = static_cast<float>(right[i]);
    }
    // Frames count from the start of the first call, the only one that carries these events. With
    // one-frame blocks all but the first change take effect after that frame; with 4096 the switch
    // goes off for the single frame 3000; the one at 200000 is past the end at every block length.
    const std::vector<RawChange> changes = {{0, 0, 0.7f},   {511, 4, 0.5f},  {512, 2, 0.9f}, {3000, kSwitch, 0.0f},
                                            {3001, kSwitch, 1.0f}, {99999, 1, 0.8f}, {200000, 0, 0.2f}};
    const auto eventsFor = [&](bool first) {
        InputEventList events;
        if (first)
            for (const RawChange& c : changes)
                events.add(parameterEvent(static_cast<std::uint32_t>(c.frame), static_cast<std::uint32_t>(c.index),
                                          clapValueOf(c.index, c.raw)));
        return events;
    };
    // Each list is repeated until the frames run out, the last block being cut short. {511, 513}
    // puts a block edge right at the change at 511, and {100000, 1} gives 100000, 1 and then 9999
    // frames.
    const std::vector<std::vector<int>> cuts = {{1}, {7}, {511, 513}, {4096}, {100000, 1}, {kFrames}};
    for (float oversample : {0.0f, 1.0f}) {
        // A fast, deep LFO, whose phase grows past the wrap point soon.
        const std::vector<std::pair<int, float>> settings = {{kSwitch, oversample}, {1, 1.0f}, {2, 0.9f}};
        for (const std::vector<int>& cut : cuts) {
            // The 32-bit render in the same blocks with the same events.
            Stereo expected = Stereo::silence(kFrames);
            {
                // The reference is rendered again for every cut, because the events take effect at
                // different frames when the first block has another length. The inner scope ends
                // this instance before the 64-bit ones are made.
                ClapPlugin plugin;
                plugin.flushRaw(settings);
                for (int done = 0, k = 0; done < kFrames; ++k) {
                    const int n = std::min(cut[k % cut.size()], kFrames - done);
                    const InputEventList events = eventsFor(done == 0);
                    plugin->processStereo(narrow.left.data() + done, narrow.right.data() + done,
                                          expected.left.data() + done, expected.right.data() + done,
                                          static_cast<std::uint32_t>(n), &events);
                    done += n;
                }
            }
            for (bool inPlace : {false, true}) {
                ClapPlugin plugin;
                plugin.flushRaw(settings);
                // In-place rendering overwrites its input, so each run works on its own copy and
                // the source stays whole for the next cut.
                std::vector<double> inLeft = left, inRight = right;
                // 7.0 stands in every output sample beforehand, so a frame the plug-in skipped
                // counts as a difference.
                std::vector<double> outLeft(kFrames, 7.0), outRight(kFrames, 7.0);
                double* const targetLeft = inPlace ? inLeft.data() : outLeft.data();
                double* const targetRight = inPlace ? inRight.data() : outRight.data();
                for (int done = 0, k = 0; done < kFrames; ++k) {
                    const int n = std::min(cut[k % cut.size()], kFrames - done);
                    const InputEventList events = eventsFor(done == 0);
                    plugin->processStereo64(inLeft.data() + done, inRight.data() + done, targetLeft + done,
                                            targetRight + done, static_cast<std::uint32_t>(n), &events);
                    done += n;
                }
                // Differing frames are counted and reported once, not one failure for each of up
                // to 110000 frames. A frame adds 1 even if both channels differ. Comparing bit
                // patterns also tells 0.0 from -0.0, which == would not.
                int differing = 0;
                for (int i = 0; i < kFrames; ++i)
                    differing += std::bit_cast<std::uint64_t>(targetLeft[i]) !=
                                     std::bit_cast<std::uint64_t>(static_cast<double>(expected.left[i])) ||
                                 std::bit_cast<std::uint64_t>(targetRight[i]) !=
                                     std::bit_cast<std::uint64_t>(static_cast<double>(expected.right[i]));
                EXPECT_EQ(differing, 0) << "blocks of " << cut[0] << (inPlace ? ", in place" : ", apart")
                                        << ", switch " << oversample;
            }
        }
    }
}

// Ten seconds of noise at the defaults in 4096-frame 64-bit blocks, where
// the LFO phase has grown over many blocks; and a call of no frames that
// carries events only.
TEST(ClapProcess, SixtyFourBitLongStreamIsTheFloatStreamWidened)
{
    // 480000 frames make 117 full blocks of 4096 and a last one of 768.
    constexpr int kFrames = 480000, kBlock = 4096;
    const Stereo in = Stereo::noise(kFrames, 57);
    for (float oversample : {0.0f, 1.0f}) {
        // Both instances live through the whole stream and get identical blocks, so a small error
        // in the state one block hands to the next would show in everything after it.
        ClapPlugin narrowPlugin, widePlugin;
        narrowPlugin.flushRaw({{kSwitch, oversample}});
        widePlugin.flushRaw({{kSwitch, oversample}});
        Stereo expected = Stereo::silence(kFrames);
        std::vector<double> left(in.left.begin(), in.left.end()), right(in.right.begin(), in.right.end());
        std::vector<double> outLeft(kFrames), outRight(kFrames);
        for (int done = 0; done < kFrames; done += kBlock) {
            const auto n = static_cast<std::uint32_t>(std::min(kBlock, kFrames - done));
            narrowPlugin->processStereo(in.left.data() + done, in.right.data() + done, expected.left.data() + done,
                                        expected.right.data() + done, n);
            widePlugin->processStereo64(left.data() + done, right.data() + done, outLeft.data() + done,
                                        outRight.data() + done, n);
        }
        int differing = 0;
        for (int i = 0; i < kFrames; ++i)
            differing += outLeft[i] != static_cast<double>(expected.left[i]) ||
                         outRight[i] != static_cast<double>(expected.right[i]);
        EXPECT_EQ(differing, 0) << "switch " << oversample;

        // One element for each channel pointer: left and right in, then left and right out. With
        // no frames to process, all four must still hold -7 afterwards.
        double sentinel[4] = {-7.0, -7.0, -7.0, -7.0};
        InputEventList events;
        events.add(parameterEvent(0, 0, 0.25));
        EXPECT_EQ(widePlugin->processStereo64(sentinel, sentinel + 1, sentinel + 2, sentinel + 3, 0, &events),
                  clap::kProcessContinue);
        for (double s : sentinel)
            EXPECT_EQ(s, -7.0);
        // 0.25 is exact in float, so the value comes back without rounding and needs no f suffix.
        EXPECT_EQ(widePlugin->value(0), 0.25);
    }
}

// An input channel the host does not give is heard as silence; an output
// channel it does not give is left alone.
TEST(ClapProcess, MissingChannelsAreSilenceOrLeftAlone)
{
    const Stereo in = Stereo::noise(200, 61);
    // The reference hears real zeros on the right, which is what the plug-in has to assume when
    // the input port states one channel.
    const Stereo silentRight{in.left, std::vector<float>(200)};
    const Stereo expected = vstRender(48000.0f, {}, silentRight, {{200, {}}});
    ClapPlugin plugin;
    Stereo out = Stereo::filled(200, 5.0f);
    // The array has a single entry to match the channel count of 1, so there is no second pointer
    // to read. The event lists are null in this call too.
    float* inPointers[1] = {const_cast<float*>(in.left.data())};
    float* outPointers[2] = {out.left.data(), out.right.data()};
    const clap::AudioBuffer input{inPointers, nullptr, 1, 0, 0};
    clap::AudioBuffer output{outPointers, nullptr, 2, 0, 0};
    const clap::Process process{0, 200, nullptr, &input, &output, 1, 1, nullptr, nullptr};
    EXPECT_EQ(plugin->process(process), clap::kProcessContinue);
    EXPECT_TRUE(sameBits(out, expected));

    // Only the left output: the left channel as before, nothing else written.
    ClapPlugin single;
    std::vector<float> left(200, 5.0f);
    float* leftOnly[1] = {left.data()};
    float* bothIn[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
    const clap::AudioBuffer stereoIn{bothIn, nullptr, 2, 0, 0};
    clap::AudioBuffer oneOutput{leftOnly, nullptr, 1, 0, 0};
    const clap::Process narrow{0, 200, nullptr, &stereoIn, &oneOutput, 1, 1, nullptr, nullptr};
    EXPECT_EQ(single->process(narrow), clap::kProcessContinue);
    // The reference gets both inputs, as the instance does, and only its left channel is compared.
    // A result of -1 means that no sample differs.
    EXPECT_EQ(firstDifference(left, vstRender(48000.0f, {}, in, {{200, {}}}).left), -1);
}

// Tries each rate on an instance that is initialised but not yet active, then makes sure that a
// refusal has left the instance usable.
TEST(ClapProcess, ActivateRefusesRatesThatAreNotPositiveAndFinite)
{
    struct Case {
        double rate;
        bool accepted;
    };
    // 1e300 and 1e-300 are positive and finite as doubles but outside what a float can hold, the
    // first too large and the second too small. 1.0 is accepted, and so are rates that are not
    // whole numbers.
    const Case cases[] = {
        {0.0, false},       {-0.0, false},     {-48000.0, false}, {std::nan(""), false}, {kInfinity, false},
        {-kInfinity, false}, {1e300, false},   {1e-300, false},   {1.0, true},          {1000.5, true},
        {44100.0, true},    {768000.0, true},
    };
    const Stereo in = Stereo::noise(64, 71);
    for (const Case& c : cases) {
        ClapPlugin plugin(48000.0, false);
        EXPECT_EQ(plugin->activate(c.rate), c.accepted) << c.rate;
        if (c.accepted)
            continue;
        // Still inactive: a valid rate activates it, at that rate.
        ASSERT_TRUE(plugin->activate(48000.0)) << c.rate;
        ASSERT_TRUE(plugin->startProcessing());
        Stereo out = Stereo::silence(64);
        plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 64);
        // Rendering at 48000 Hz shows that nothing of the refused rate stayed behind to influence
        // the later activation.
        EXPECT_TRUE(sameBits(out, vstRender(48000.0f, {}, in, {{64, {}}}))) << c.rate;
    }
}

// A second activation is refused while active, and process before
// activation fails without touching the buffers.
TEST(ClapProcess, CallsOutOfStateAreRefused)
{
    // Passing false leaves the instance initialised but not activated, which is the state the
    // first process call needs in order to be refused.
    ClapPlugin plugin(48000.0, false);
    Stereo buffers = Stereo::filled(32, 9.0f);
    EXPECT_EQ(plugin->processStereo(buffers.left.data(), buffers.right.data(), buffers.left.data(),
                                    buffers.right.data(), 32),
              clap::kProcessError);
    EXPECT_TRUE(sameBits(buffers, Stereo::filled(32, 9.0f)));
    ASSERT_TRUE(plugin->activate(48000.0));
    // The other rate makes this a real request for change; it still has to be refused until the
    // instance is deactivated.
    EXPECT_FALSE(plugin->activate(44100.0));
}

// reset, and deactivate with activate, clear what switching the VST 2.x
// effect off and on clears; stopping and starting clears nothing.
TEST(ClapProcess, ResetAndReactivationClearAsSwitchingOffAndOn)
{
    enum class Between { reset, reactivate, restartProcessing };
    const Stereo in = Stereo::noise(1200, 81);
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<std::pair<int, float>> settings = {{0, 0.6f}, {3, 0.8f}, {kSwitch, oversample}};
        // Renders the reference in two halves of 600 frames and, if asked, switches the effect off
        // and on between them. The settings are sent once, before the first half, so parameter
        // values have to outlast the break on both sides.
        const auto vst = [&](bool switched) {
            vst2::HostedEffect effect(builtPlugin());
            effect.setSampleRate(48000.0f);
            effect.setMainsOn(true);
            for (const auto& [index, raw] : settings)
                effect.setParameter(index, raw);
            Stereo out = Stereo::silence(1200);
            effect.processStereo(true, in.left.data(), in.right.data(), out.left.data(), out.right.data(), 600);
            if (switched) {
                effect.setMainsOn(false);
                effect.setMainsOn(true);
            }
            effect.processStereo(true, in.left.data() + 600, in.right.data() + 600, out.left.data() + 600,
                                 out.right.data() + 600, 600);
            return out;
        };
        const Stereo switched = vst(true), continued = vst(false);
        for (Between between : {Between::reset, Between::reactivate, Between::restartProcessing}) {
            ClapPlugin plugin;
            plugin.flushRaw(settings);
            Stereo out = Stereo::silence(1200);
            plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 600);
            if (between == Between::reset) {
                plugin->reset();
            } else if (between == Between::reactivate) {
                // The order is fixed by CLAP: processing stops before deactivate, and activate
                // comes before processing starts again.
                plugin->stopProcessing();
                plugin->deactivate();
                ASSERT_TRUE(plugin->activate(48000.0));
                ASSERT_TRUE(plugin->startProcessing());
            } else {
                plugin->stopProcessing();
                ASSERT_TRUE(plugin->startProcessing());
            }
            plugin->processStereo(in.left.data() + 600, in.right.data() + 600, out.left.data() + 600,
                                  out.right.data() + 600, 600);
            // Only the restart of processing is held against the uninterrupted render; the other
            // two must match the one that was switched off and on.
            EXPECT_TRUE(sameBits(out, between == Between::restartProcessing ? continued : switched))
                << static_cast<int>(between) << " oversample " << oversample;
        }
    }
}

// After loud input the lowest drive lets the output decay through the
// subnormal range; those samples come out exactly as the VST 2.x effect
// gives them, not flushed to zero.
TEST(ClapProcess, SubnormalOutputsAreKept)
{
    // 2000 frames of noise, then 12000 of silence to let the output die away.
    Stereo in = Stereo::noise(14000, 91);
    std::fill(in.left.begin() + 2000, in.left.end(), 0.0f);
    std::fill(in.right.begin() + 2000, in.right.end(), 0.0f);
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<std::pair<int, float>> settings = {{0, 0.0f}, {kSwitch, oversample}};
        const Stereo expected = vstRender(48000.0f, settings, in, evenBlocks(14000, 512));
        const auto subnormal = [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; };
        // Guards the test itself: unless the reference holds over 100 subnormal samples, that is
        // nonzero ones below about 1.18e-38, the comparison would say nothing about flushing.
        ASSERT_GT(std::count_if(expected.left.begin(), expected.left.end(), subnormal), 100) << oversample;
        EXPECT_TRUE(sameBits(clapRender(48000.0, settings, in, evenBlocks(14000, 512)), expected)) << oversample;
    }
}

// Every call made in a host's floating-point mode: flush-to-zero,
// denormals-are-zero, another rounding. The results do not change, and the
// host finds its mode again after each call.
class HostModeCaller : public PluginCaller {
public:
    explicit HostModeCaller(host_fp::Word mode) : mode(mode) {}
    // Runs one plug-in call inside the host's mode and puts the test's own mode back afterwards,
    // so that the test's arithmetic stays unaffected. The mode must be read back before the
    // restoring write; after it, the comparison would see the test's own mode.
    void call(void (*function)(void*), void* context) override
    {
        const host_fp::Word own = host_fp::read();
        host_fp::write(mode);
        function(context);
        changed += host_fp::control(host_fp::read()) != mode;
        host_fp::write(own);
    }
    const host_fp::Word mode;
    // Counts the calls that returned with the mode altered.
    int changed = 0;
};

TEST(ClapProcess, HostFloatingPointModesChangeNoResult)
{
    // With samples this small, a factor of 1e-8 already gives 1e-38, below the smallest normal
    // float. Flush-to-zero or denormals-are-zero would then change results if the plug-in computed
    // in the host's mode.
    const Stereo in = Stereo::noise(3000, 101, 1e-30f);
    const std::vector<RawChange> changes = {{10, 0, 0.1f}, {200, 4, 0.05f}, {400, 1, 0.9f}};
    // Makes its calls without switching modes and supplies the expected texts and values. It can
    // stay at its defaults, because the id and value to convert are passed with each call.
    ClapPlugin direct;
    for (float oversample : {0.0f, 1.0f}) {
        const std::vector<std::pair<int, float>> settings = {{0, 0.0f}, {4, 0.0f}, {kSwitch, oversample}};
        const Stereo expected = vstRender(44100.0f, settings, in, evenBlocks(3000, 500, changes));
        for (const HostFloatingPointMode& hostMode : host_fp::kHostModes) {
            const auto mode = static_cast<host_fp::Word>(hostMode.value);
            // Handed to the plug-in by reference and declared before it, so that it is destroyed
            // after it and is still there for calls made while the plug-in is torn down.
            HostModeCaller caller(mode);
            ClapPlugin plugin(44100.0, true, ClapHost::Offers::params, caller);
            EXPECT_TRUE(sameBits(clapRender(plugin, settings, in, evenBlocks(3000, 500, changes)), expected))
                << hostMode.name;
            // Texts and values in that mode too.
            for (std::uint32_t id = 0; id < kParameterCount; ++id) {
                EXPECT_EQ(plugin->text(id, 0.55), direct->text(id, 0.55)) << hostMode.name;
                // Kept in a named string, because the pointer from c_str is used by two calls and
                // must stay valid for both.
                const std::string text = direct->text(id, 0.3).value_or("");
                EXPECT_EQ(plugin->fromText(id, text.c_str()), direct->fromText(id, text.c_str())) << text;
            }
            EXPECT_EQ(caller.changed, 0) << hostMode.name;
        }
    }
}

TEST(ClapProcess, ProcessingWithEventsAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc";
    const Stereo in = Stereo::noise(4096, 111);
    for (float oversample : {0.0f, 1.0f}) {
        ClapPlugin plugin;
        plugin.flushRaw({{kSwitch, oversample}});
        // 128 events, one every 8 frames, going round the parameters as 0, 3, 1, 4, 2; the modulo
        // 5 leaves out the switch, so the path chosen above stays in use. The list is built before
        // counting starts, as filling it may allocate.
        InputEventList events;
        for (std::uint32_t f = 0; f < 1024; f += 8)
            events.add(parameterEvent(f, f % 5, 0.5));
        Stereo out = Stereo::silence(4096);
        std::vector<double> wide(4096);
        // All four channel pointers lead to one array. Only allocations are checked here, so it
        // does not matter that the channels overwrite each other.
        double* wideIn[2] = {wide.data(), wide.data()};
        double* wideOut[2] = {wide.data(), wide.data()};
        const clap::AudioBuffer input{nullptr, wideIn, 2, 0, 0};
        clap::AudioBuffer output{nullptr, wideOut, 2, 0, 0};
        const clap::Process wideProcess{0, 4096, nullptr, &input, &output, 1, 1, events.list(), nullptr};
        // The record and the extension are fetched ahead of the counter, so the counted calls go
        // straight to the plug-in's functions and the lookups stay out of the count.
        const clap::Plugin* record = plugin->record();
        const auto* params = plugin->extension<clap::PluginParams>(clap::kParamsId);
        // Everything from here to the check below is counted, so no buffer, list or string may be
        // created in between.
        AllocationCounter counter;
        for (int block = 0; block < 4; ++block)
            plugin->processStereo(in.left.data() + block * 1024, in.right.data() + block * 1024,
                                  out.left.data() + block * 1024, out.right.data() + block * 1024, 1024, &events);
        record->process(record, &wideProcess);
        params->flush(record, events.list(), nullptr);
        record->reset(record);
        EXPECT_EQ(counter.count(), 0) << oversample;
    }
}

} // namespace
