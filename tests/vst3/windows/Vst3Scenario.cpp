/*
 * Puts the effect in a loaded module through a fixed series of calls and records the answers as
 * named observations that can be compared between platforms. runVst3Scenario makes one Scenario,
 * whose run goes through the sections in order, all of them adding to the same list. Sections that
 * need an effect make their own instance, so no audio history or parameter value passes from one
 * check to the next. Calls that make, set, run or release an instance go through the caller, which
 * decides how they are made. Input comes from integer arithmetic and doubles are written as bit
 * patterns, so a difference in the last bit still shows.
 */
#include "Vst3Scenario.h"

#include "Vst3Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vst3;

// Test material from integers alone: the same floats on every platform.
std::vector<float> material(std::size_t n, std::uint32_t seed, float amplitude)
{
    std::vector<float> samples(n);
    std::uint32_t state = seed;
    for (float& x : samples) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence for a given seed is
        // the same everywhere.
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, 0 to 16777215, and the subtraction centres them on zero. A
        // float holds such integers exactly and dividing by 2^23 is exact too, so only the
        // amplitude rounds. For example 12582912 - 8388608 = 4194304 gives 0.5, and 0.45 at
        // amplitude 0.9.
        x = amplitude * (static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / float(1 << 23));
    }
    return samples;
}

// Writes the bit pattern, so 1.0 becomes 0x3ff0000000000000 and 0.0 and -0.0 stay apart. memcpy is
// the defined way to read those bits, and the cast makes the argument match %llx where uint64_t is
// another type.
std::string hex64(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Two digits per byte keep the byte borders clear: {1, 171} gives "01ab". No bytes at all give
// "-", so the record is never blank.
std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text.empty() ? "-" : text;
}

// Holds references to the module and the caller, so both must outlive it. run is meant for one
// use: a second run would add the same names to out again.
class Scenario {
public:
    Scenario(const Vst3Module& module, PluginCaller& caller) : module(module), caller(caller), id(firstClassId(module)) {}

    Observations run()
    {
        factory();
        workedExamples();
        for (double oversample : {0.0, 1.0})
            blocks(oversample);
        points();
        for (double oversample : {0.0, 1.0})
            wideBlocks(oversample);
        texts();
        state();
        return out;
    }

private:
    // One call into the module in the host's mode.
    template <typename Call>
    auto call(Call&& f)
    {
        // Plain auto hands results back by value and also lets calls that return nothing pass
        // through.
        return caller(f);
    }

    // An instance made and released in the host's mode.
    struct Guarded {
        Scenario& scenario;
        std::unique_ptr<Vst3Effect> effect;

        // The instance is built inside the call, so whatever the module does while creating it
        // also runs in the host's mode.
        explicit Guarded(Scenario& s)
            : scenario(s), effect(s.call([&] { return std::make_unique<Vst3Effect>(s.module, s.id); }))
        {
        }
        ~Guarded()
        {
            // Resetting here brings the release under the caller. Left to the unique_ptr's own
            // destructor, it would happen outside the host's mode.
            scenario.call([&] { effect.reset(); });
        }
        Vst3Effect* operator->() const { return effect.get(); }
    };

    void add(const std::string& name, const std::vector<float>& samples)
    {
        // The number in the name is the position in the list passed in. For a thinned list that is
        // not the frame number.
        for (std::size_t i = 0; i < samples.size(); ++i)
            out.bits(name + "/" + std::to_string(i), samples[i]);
    }

    void factory()
    {
        out.text("vst3-module/loaded", module.loaded() ? "yes" : module.error().c_str());
        IPluginFactory2* factory = module.factory2();
        if (!factory)
            return;
        // Zeroed first, so a call that fails without writing leaves empty texts and a flag value
        // of 0 to record, not stray memory.
        PFactoryInfo info{};
        out.number("vst3-factory/info-result", call([&] { return factory->getFactoryInfo(&info); }));
        out.text("vst3-factory/vendor", info.vendor);
        out.number("vst3-factory/flags", info.flags);
        out.number("vst3-factory/classes", call([&] { return factory->countClasses(); }));
        PClassInfo2 classInfo{};
        out.number("vst3-factory/class-result", call([&] { return factory->getClassInfo2(0, &classInfo); }));
        out.text("vst3-factory/name", classInfo.name);
        out.text("vst3-factory/category", classInfo.category);
        out.text("vst3-factory/sub-categories", classInfo.subCategories);
        out.text("vst3-factory/class-vendor", classInfo.vendor);
        // The ID in its four words, which are the same on every platform.
        const Uid words = Uid::fromWords(0x5653544D, 0x52564E6D, 0x6F727661, 0x6E746100);
        // Only yes or no is recorded, since the bytes of the ID themselves may be laid out
        // differently on the two platforms.
        out.text("vst3-factory/class-id-is-the-vst2-rule", std::memcmp(words.bytes, classInfo.cid, 16) == 0 ? "yes" : "no");
    }

    // Six samples after construction at the defaults, direct and oversampled.
    void workedExamples()
    {
        for (double oversample : {0.0, 1.0}) {
            const std::string name = oversample < 0.5 ? "vst3-worked-example-direct" : "vst3-worked-example-oversampled";
            Guarded effect(*this);
            if (!effect->created()) {
                out.text(name + "/created", "no");
                continue;
            }
            call([&] { effect->controller()->setParamNormalized(5, oversample); });
            call([&] { effect->start(44100.0); });
            // The same array feeds both channels, so any difference between the recorded left and
            // right is made by the effect.
            const float input[6] = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
            std::vector<float> left(6), right(6);
            call([&] { effect->process(input, input, left.data(), right.data(), 6); });
            add(name + "/left", left);
            add(name + "/right", right);
        }
    }

    // 2000 frames in blocks of these lengths, apart and in place.
    void blocks(double oversample)
    {
        const std::vector<float> left = material(2000, 7, 0.9f), right = material(2000, 8, 0.3f);
        // 37 does not divide 2000: 54 blocks cover 1998 frames and the last has 2. 512 leaves a
        // last block of 464.
        const int lengths[] = {1, 37, 512, 2000};
        for (int length : lengths) {
            for (bool inPlace : {false, true}) {
                const std::string name = std::string("vst3-blocks-") + (oversample < 0.5 ? "direct-" : "oversampled-") +
                                         std::to_string(length) + (inPlace ? "-in-place" : "-apart");
                Guarded effect(*this);
                if (!effect->created())
                    continue;
                call([&] { effect->controller()->setParamNormalized(5, oversample); });
                call([&] { effect->controller()->setParamNormalized(0, 0.8); });
                call([&] { effect->start(48000.0); });
                // In place, the output buffers start as copies of the input, and each block is
                // then read from and written to the same addresses.
                std::vector<float> outLeft = inPlace ? left : std::vector<float>(2000);
                std::vector<float> outRight = inPlace ? right : std::vector<float>(2000);
                for (int done = 0; done < 2000; done += length) {
                    const int n = std::min(length, 2000 - done);
                    // Both operands are named vectors, so the conditional yields a const reference
                    // and no copy. With a temporary, the pointer would dangle after this
                    // statement.
                    const float* inL = (inPlace ? outLeft : left).data() + done;
                    const float* inR = (inPlace ? outRight : right).data() + done;
                    call([&] { effect->process(inL, inR, outLeft.data() + done, outRight.data() + done, n); });
                }
                std::vector<float> every;
                // Keeps every third frame, left then right. Entry 5, for example, is the right
                // sample of frame 6.
                for (std::size_t i = 0; i < 2000; i += 3) {
                    every.push_back(outLeft[i]);
                    every.push_back(outRight[i]);
                }
                add(name, every);
            }
        }
    }

    // Points inside a block of 2500: several queues, a switch on and off,
    // one at the end, values out of range.
    void points()
    {
        const std::vector<float> left = material(2500, 11, 0.8f), right = material(2500, 12, 0.5f);
        Guarded effect(*this);
        if (!effect->created())
            return;
        call([&] { effect->start(44100.0); });
        // Parameter 0 has two points, and its second shares frame 900 with parameter 4. The switch
        // is on from 1200 to 2100. The point at 2500 lies one past the last frame, 2499. Parameter
        // 3 is added last although its point at 40 comes early, so the order of the queues is not
        // the order in time.
        ParameterChanges changes;
        changes.add(0, 0, 0.7);
        changes.add(0, 900, 0.2);
        changes.add(4, 900, 0.4);
        changes.add(5, 1200, 1.0);
        changes.add(5, 2100, 0.0);
        changes.add(1, 1500, 1.0 / 3.0);
        changes.add(2, 2500, 1.7);
        changes.add(3, 40, -1.0);
        std::vector<float> outLeft(2500), outRight(2500);
        call([&] { effect->process(left.data(), right.data(), outLeft.data(), outRight.data(), 2500, &changes); });
        std::vector<float> every;
        for (std::size_t i = 0; i < 2500; i += 5) {
            every.push_back(outLeft[i]);
            every.push_back(outRight[i]);
        }
        add("vst3-points", every);
        // Read after the block, these record what became of 1.7 and -1.0, which lie outside 0 to
        // 1, and of the point at the block's end.
        for (ParamID p = 0; p < 6; ++p)
            out.add("vst3-points/value-" + std::to_string(p), hex64(call([&] { return effect->controller()->getParamNormalized(p); })));
    }

    // 64-bit samples: 6000 frames, points in the first block, in blocks of
    // these lengths, apart and in place; a fast LFO, whose phase grows far.
    void wideBlocks(double oversample)
    {
        const std::vector<float> left = material(6000, 21, 0.9f), right = material(6000, 22, 0.3f);
        const int lengths[] = {37, 4096};
        for (int length : lengths) {
            for (bool inPlace : {false, true}) {
                const std::string name = std::string("vst3-64-bit-") + (oversample < 0.5 ? "direct-" : "oversampled-") +
                                         std::to_string(length) + (inPlace ? "-in-place" : "-apart");
                Guarded effect(*this);
                if (!effect->created())
                    continue;
                call([&] { effect->controller()->setParamNormalized(5, oversample); });
                call([&] { effect->controller()->setParamNormalized(1, 1.0); });
                // A refusal of 64-bit processing is itself an observation, so the two platforms
                // must agree on it too.
                if (call([&] { return effect->start(48000.0, kRealtime, kSample64); }) != kResultOk) {
                    out.text(name + "/setup", "refused");
                    continue;
                }
                // Input no float holds.
                std::vector<double> inLeft(6000), inRight(6000);
                for (std::size_t i = 0; i < 6000; ++i) {
                    // Scaling by a power of two is exact. The added term is at most about 0.3 /
                    // 2^30, far below the last bit of a float near 0.5, so a conversion to float
                    // has something to round away.
                    inLeft[i] = left[i] + std::ldexp(static_cast<double>(right[i]), -30);
                    inRight[i] = right[i] - std::ldexp(static_cast<double>(left[i]), -30);
                }
                std::vector<double> outLeft = inPlace ? inLeft : std::vector<double>(6000);
                std::vector<double> outRight = inPlace ? inRight : std::vector<double>(6000);
                ParameterChanges changes;
                // Both points must fall within the first block, the only one given the changes. At
                // 10 and 30 they fit even the 37-frame block.
                changes.add(0, 10, 0.8);
                changes.add(4, 30, 0.6);
                for (int done = 0; done < 6000; done += length) {
                    const int n = std::min(length, 6000 - done);
                    const double* in[2] = {(inPlace ? outLeft : inLeft).data() + done,
                                           (inPlace ? outRight : inRight).data() + done};
                    double* outs[2] = {outLeft.data() + done, outRight.data() + done};
                    call([&] { effect->process(in, outs, n, done == 0 ? &changes : nullptr); });
                }
                // Here the number in the name is the frame itself, unlike the names that add
                // makes.
                for (std::size_t i = 0; i < 6000; i += 7) {
                    out.add(name + "/L/" + std::to_string(i), hex64(outLeft[i]));
                    out.add(name + "/R/" + std::to_string(i), hex64(outRight[i]));
                }
            }
        }
    }

    // Every parameter's text at a grid of values, and that text read back.
    void texts()
    {
        Guarded effect(*this);
        if (!effect->created())
            return;
        for (ParamID p = 0; p < 6; ++p) {
            for (int step = 0; step <= 20; ++step) {
                // Dividing the integer each time gives the nearest double, such as 7 / 20 = 0.35,
                // with no error building up as repeated adding would.
                const double value = step / 20.0;
                const std::string name = "vst3-texts/" + std::to_string(p) + "-" + std::to_string(step);
                String128 text{};
                call([&] { effect->controller()->getParamStringByValue(p, value, text); });
                out.text(name, ascii(text).c_str());
                // A value outside 0 to 1, so a call that reports success without writing a result
                // shows up in the record.
                double read = -1.0;
                const tresult result = call([&] { return effect->controller()->getParamValueByString(p, text, &read); });
                out.add(name + "-read", result == kResultOk ? hex64(read) : "refused");
            }
        }
    }

    void state()
    {
        Guarded effect(*this);
        if (!effect->created())
            return;
        call([&] { effect->controller()->setParamNormalized(0, 0.9); });
        call([&] { effect->controller()->setParamNormalized(5, 1.0); });
        const std::vector<std::uint8_t> bytes = call([&] { return effect->state(); });
        out.add("vst3-state/bytes", hexBytes(bytes));
        Guarded loaded(*this);
        // Records 1 for success and 0 for any refusal, whichever result code it carries.
        out.number("vst3-state/load", call([&] { return loaded->setState(bytes); }) == kResultOk);
        // The check for empty keeps the end from stepping back before the beginning.
        std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - (bytes.empty() ? 0 : 1));
        out.number("vst3-state/load-truncated", call([&] { return loaded->setState(truncated); }) == kResultOk);
        // Taken after both loads, so it also shows what the truncated attempt left behind in an
        // instance that held a good state.
        out.add("vst3-state/loaded", hexBytes(call([&] { return loaded->state(); })));
    }

    const Vst3Module& module;
    PluginCaller& caller;
    Uid id;
    Observations out;
};

} // namespace

// The temporary Scenario lasts until run has returned, and the observations come back by value, so
// nothing refers to it afterwards.
Observations runVst3Scenario(const Vst3Module& module, PluginCaller& caller) { return Scenario(module, caller).run(); }
