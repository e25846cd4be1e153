// libFuzzer host of the VST3 module, differential: its input becomes a
// host's calls on two instances made through the module's factory, one
// getting them as a hostile host makes them, the other in clean form (see
// DifferentialHost.h).
#include "DifferentialHost.h"

#include "dsp/NormalizedValue.h"
#include "vst3/HostContext.h"
#include "vst3/MemoryStream.h"
#include "vst3/ParameterChanges.h"
#include "vst3/Vst3Instance.h"
#include "vst3/Vst3Module.h"

#include <deque>
#include <limits>
#include <memory>

namespace {

using fuzz::fail;
using namespace vst3;

const Vst3Module& module()
{
    // Loaded on the first call and kept until the process ends, so it outlives the effects, which
    // are built and destroyed within one input.
    static const Vst3Module loaded(MORVANTA_VST3_BUNDLE_PATH);
    return loaded;
}

Uid classId()
{
    Uid uid{};
    PClassInfo info{};
    if (!module().factory() || module().factory()->getClassInfo(0, &info) != kResultOk)
        fail("the module has no class");
    std::memcpy(uid.bytes, info.cid, sizeof uid.bytes);
    return uid;
}

double cleanValue(int index, double value)
{
    // The value passes through the float that rawFromNormalized() returns, and a toggle becomes
    // exactly 0.0 or 1.0. The clean instance gets this form, the hostile one the original, and
    // check() demands the same 64 bits from both.
    const float raw = rawFromNormalized(index, value);
    return isToggle(index) ? (raw == kToggleOn ? 1.0 : 0.0) : static_cast<double>(raw);
}

// A queue whose count may lie and which may refuse a point.
class HostileQueue final : public HostObject<IParamValueQueue> {
public:
    HostileQueue() : HostObject(kIParamValueQueueIid) {}
    ParamID id = 0;
    // What the queue claims, set apart from points.size(); getPoint() goes by the real size, so a
    // claim of 1000 with 5 points refuses index 5 and up.
    int32 count = 0;
    int32 refused = -1;
    std::vector<ParamValueQueue::Point> points;

    ParamID VST3_METHOD getParameterId() override { return id; }
    int32 VST3_METHOD getPointCount() override { return count; }
    tresult VST3_METHOD getPoint(int32 index, int32* offset, ParamValue* value) override
    {
        if (index < 0 || index >= static_cast<int32>(points.size()) || index == refused || !offset || !value)
            return kResultFalse;
        *offset = points[static_cast<std::size_t>(index)].offset;
        *value = points[static_cast<std::size_t>(index)].value;
        return kResultOk;
    }
    tresult VST3_METHOD addPoint(int32, ParamValue, int32*) override { return kResultFalse; }
};

// A list whose count may lie, with null entries.
class HostileList final : public HostObject<IParameterChanges> {
public:
    HostileList() : HostObject(kIParameterChangesIid) {}
    // A deque, as entries keeps pointers to the queues: emplace_back() on it leaves existing
    // elements in place, where a vector would move them when it grows.
    std::deque<HostileQueue> queues;
    std::vector<HostileQueue*> entries; // null for an entry that is not there
    int32 count = 0;

    int32 VST3_METHOD getParameterCount() override { return count; }
    IParamValueQueue* VST3_METHOD getParameterData(int32 index) override
    {
        // Beyond the real entries the answer is null, so a plugin that follows an inflated count
        // meets null queues.
        return index >= 0 && index < static_cast<int32>(entries.size()) ? entries[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    }
    IParamValueQueue* VST3_METHOD addParameterData(const ParamID*, int32*) override { return nullptr; }
};

// The hostile list and the clean one of the same changes: of the first six
// entries, the first queue for each parameter, to its first point that
// cannot be read and at most as many as the block has frames and 64 more.
struct Changes {
    HostileList hostile;
    ParameterChanges clean;

    Changes(FuzzedDataProvider& data, int frames)
    {
        const int entries = data.ConsumeIntegralInRange(0, 9);
        bool queued[kNumParameters] = {};
        for (int e = 0; e < entries; ++e) {
            if (data.ConsumeIntegralInRange(0, 7) == 0) {
                // A null entry still uses up a place: with one at index 0, only indexes 1 to 5 are
                // left to reach the clean list.
                hostile.entries.push_back(nullptr);
                continue;
            }
            HostileQueue& queue = hostile.queues.emplace_back();
            hostile.entries.push_back(&queue);
            queue.id = data.ConsumeIntegralInRange(0, 9) == 0 ? data.ConsumeIntegral<ParamID>()
                                                              : data.ConsumeIntegralInRange<ParamID>(0, 5);
            const int points = data.ConsumeIntegralInRange(0, 8);
            for (int p = 0; p < points; ++p) {
                const int32 offset = data.ConsumeBool() ? data.ConsumeIntegralInRange<int32>(-2, frames + 2)
                                                        : data.ConsumeIntegral<int32>();
                queue.points.push_back({offset, fuzz::normalizedValue(data)});
            }
            queue.count = static_cast<int32>(points);
            switch (data.ConsumeIntegralInRange(0, 5)) {
            case 0:
                queue.count = data.ConsumeIntegral<int32>();
                break;
            case 1:
                queue.refused = data.ConsumeIntegralInRange<int32>(0, 8);
                break;
            default:
                break;
            }
            // The range test on id must precede queued[queue.id], which would otherwise be read
            // out of bounds. A queue skipped here stays in the hostile list, so the plugin must
            // ignore it for the outputs to agree.
            if (e >= kNumParameters || queue.id >= static_cast<ParamID>(kNumParameters) || queued[queue.id])
                continue;
            // Marked even if no point turns out readable, so an empty first queue still shuts out
            // a later one for the same parameter.
            queued[queue.id] = true;
            // The smallest bound wins: a count of 1000 over 5 points gives 5, 5 points with number
            // 2 refused give 2, a count of -7 gives 0. Points behind the refused one are left out
            // even though they could be read.
            const std::int64_t readable = std::min<std::int64_t>(
                {std::max<std::int64_t>(queue.count, 0), static_cast<std::int64_t>(queue.points.size()),
                 queue.refused < 0 ? std::numeric_limits<std::int64_t>::max() : queue.refused,
                 static_cast<std::int64_t>(frames) + 64});
            for (std::int64_t p = 0; p < readable; ++p) {
                const auto& point = queue.points[static_cast<std::size_t>(p)];
                // Offsets are pulled into 0 to frames, so -2 becomes 0 and 102 in a block of 100
                // becomes 100.
                clean.add(queue.id, std::clamp<int32>(point.offset, 0, frames),
                          cleanValue(static_cast<int>(queue.id), point.value));
            }
        }
        hostile.count = static_cast<int32>(hostile.entries.size());
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0:
            // The claim far exceeds the entries; a plugin that walked the whole count would make
            // over two billion calls.
            hostile.count = std::numeric_limits<int32>::max();
            break;
        case 1:
            hostile.count += data.ConsumeIntegralInRange(0, 1000);
            break;
        default:
            break;
        }
    }
};

// An IBStream over a HostileStream: a broken read answers kResultFalse, or
// kResultOk with more bytes than were asked.
class HostileIBStream final : public HostObject<IBStream> {
public:
    explicit HostileIBStream(fuzz::HostileStream& stream) : HostObject(kIBStreamIid), stream(stream) {}
    tresult VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const std::int64_t got = stream.read(buffer, std::max(numBytes, 0));
        if (got < 0) {
            if (numBytesRead)
                *numBytesRead = 0;
            return kResultFalse;
        }
        if (numBytesRead)
            *numBytesRead = static_cast<int32>(got);
        return kResultOk;
    }
    tresult VST3_METHOD write(void*, int32, int32*) override { return kResultFalse; }
    // Seeking and telling fail, so a state must be loadable by reading straight through.
    tresult VST3_METHOD seek(int64, int32, int64*) override { return kResultFalse; }
    tresult VST3_METHOD tell(int64*) override { return kResultFalse; }

private:
    fuzz::HostileStream& stream;
};

struct Effect {
    // The host and handler are declared before the instance, so they are destroyed after it and
    // are still there for calls it makes while it is released.
    HostApplication host;
    ComponentHandler handler;
    Vst3Instance instance{module(), classId()};

    Effect()
    {
        if (!instance.created())
            fail("no VST3 instance");
        instance.component->initialize(&host);
        instance.controller->initialize(&host);
        instance.controller->setComponentHandler(&handler);
        instance.component->activateBus(kAudio, kInput, 0, 1);
        instance.component->activateBus(kAudio, kOutput, 0, 1);
    }
    ~Effect()
    {
        // Undoes the set-up in order: processing stops before the component goes inactive, and the
        // controller is told to drop its pointer to the handler before it is terminated.
        instance.processor->setProcessing(0);
        instance.component->setActive(0);
        instance.controller->setComponentHandler(nullptr);
        instance.controller->terminate();
        instance.component->terminate();
    }

    std::vector<std::uint8_t> state()
    {
        MemoryStream stream;
        if (instance.component->getState(&stream) != kResultOk)
            fail("getState failed");
        return stream.bytes();
    }
};

struct Pair {
    Effect hostile, clean;
    // The last rate that setup() applied; process() uses it to decide whether outputs must be
    // finite.
    double rate = 44100.0;
    bool heardUnbounded = false;

    // Runs after each operation, refused ones included. Values are compared as bits, so two equal
    // NaNs agree and 0.0 does not pass for -0.0.
    void check()
    {
        for (ParamID id = 0; id < 6; ++id)
            if (std::bit_cast<std::uint64_t>(hostile.instance.controller->getParamNormalized(id)) !=
                std::bit_cast<std::uint64_t>(clean.instance.controller->getParamNormalized(id)))
                fail("the instances' values differ", id);
        if (hostile.state() != clean.state())
            fail("the instances' states differ");
    }

    void setup(FuzzedDataProvider& data)
    {
        const double r = fuzz::sampleRate(data);
        // The largest block size is any 32-bit number, negative ones too; the answer may depend on
        // the rate alone.
        ProcessSetup setup{kRealtime, kSample32, data.ConsumeIntegral<int32>(), r};
        const tresult answer = hostile.instance.processor->setupProcessing(&setup);
        if ((answer == kResultOk) != fuzz::takenRate(r))
            fail("setupProcessing answered other than the rate asks", answer);
        // On refusal the clean instance is not called and rate is kept, so check() requires the
        // hostile one to go on with its old values.
        if (answer != kResultOk)
            return;
        // 4096 covers the 1200 frames process() sends at most.
        ProcessSetup cleanSetup{kRealtime, kSample32, 4096, r};
        clean.instance.processor->setupProcessing(&cleanSetup);
        rate = r;
    }

    void switching(FuzzedDataProvider& data)
    {
        const bool processing = data.ConsumeBool();
        const TBool state = data.ConsumeBool() ? 1 : 0;
        for (Effect* e : {&hostile, &clean})
            if (processing)
                e->instance.processor->setProcessing(state);
            else
                e->instance.component->setActive(state);
    }

    void process(FuzzedDataProvider& data)
    {
        const int frames = data.ConsumeIntegralInRange(0, 1200);
        const std::size_t n = static_cast<std::size_t>(std::max(frames, 1));
        const fuzz::Signal in(data, n);
        Changes changes(data, frames);
        const bool inPlace = data.ConsumeBool();
        const float junk = fuzz::anyFloat(data);
        // Claims up to 2^20 buses while the call below passes one buffer struct, so the plugin may
        // touch only the first.
        const int32 buses = data.ConsumeBool() ? 1 : data.ConsumeIntegralInRange<int32>(1, 1 << 20);

        std::vector<float> hIn[2] = {in.left, in.right}, hOut[2] = {std::vector<float>(n, junk),
                                                                  std::vector<float>(n, junk)};
        std::vector<float> cOut[2] = {std::vector<float>(n), std::vector<float>(n)};
        float* hostileIn[2] = {hIn[0].data(), hIn[1].data()};
        float* hostileOut[2] = {inPlace ? hIn[0].data() : hOut[0].data(), inPlace ? hIn[1].data() : hOut[1].data()};
        const std::vector<float> untouched(hostileOut[0], hostileOut[0] + n);
        // The clean instance reads the signal itself, not a copy, hence the casts; its outputs are
        // separate buffers, so it does not run in place.
        float* cleanIn[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
        float* cleanOut[2] = {cOut[0].data(), cOut[1].data()};

        // Every silence bit starts set, so finding 0 after the call shows that process() cleared
        // them itself.
        AudioBusBuffers hInBus{2, 0, {hostileIn}}, hOutBus{2, ~0ull, {hostileOut}};
        AudioBusBuffers cInBus{2, 0, {cleanIn}}, cOutBus{2, 0, {cleanOut}};
        // No samples may come as a negative count, no changes as no list.
        const int32 samples = frames == 0 && data.ConsumeBool() ? -data.ConsumeIntegral<std::uint16_t>() : frames;
        // Null is offered only without entries, where it means the same as an empty list.
        IParameterChanges* list =
            changes.hostile.entries.empty() && data.ConsumeBool() ? nullptr : &changes.hostile;
        ProcessData call{kRealtime, kSample32, samples, buses, buses, &hInBus, &hOutBus, list,
                         nullptr,   nullptr,   nullptr, nullptr};
        ProcessData cleanCall{kRealtime, kSample32, frames, 1, 1, &cInBus, &cOutBus, &changes.clean,
                              nullptr,   nullptr,   nullptr, nullptr};
        if (hostile.instance.processor->process(&call) != kResultOk)
            fail("process failed");
        clean.instance.processor->process(&cleanCall);
        // Tested before the return for empty blocks, so it holds for them as well.
        if (hOutBus.silenceFlags != 0)
            fail("the output was said to be silent");
        if (frames == 0) {
            fuzz::sameBits(hostileOut[0], untouched.data(), n, "a call of no frames wrote samples");
            return;
        }
        if (!inPlace)
            fuzz::sameBits(hIn[0].data(), in.left.data(), n, "the input was written");
        heardUnbounded = heardUnbounded || !in.bounded;
        // Taken from the state after both calls; values out of range lift the demand for finite
        // output, though the outputs must still agree.
        const bool inRange = fuzz::valuesInRange(clean.state());
        for (int c = 0; c < 2; ++c) {
            fuzz::sameBits(hostileOut[c], cleanOut[c], static_cast<std::size_t>(frames),
                           "the instances' outputs differ");
            if (fuzz::ordinaryRate(rate) && !heardUnbounded && inRange)
                fuzz::finite(cleanOut[c], static_cast<std::size_t>(frames), "an output is not finite");
        }
    }

    void setValue(FuzzedDataProvider& data)
    {
        const ParamID id = data.ConsumeIntegralInRange<ParamID>(0, 5);
        const double value = fuzz::normalizedValue(data);
        hostile.instance.controller->setParamNormalized(id, value);
        clean.instance.controller->setParamNormalized(id, cleanValue(static_cast<int>(id), value));
        // An ID that is no parameter changes nothing.
        hostile.instance.controller->setParamNormalized(6 + data.ConsumeIntegral<std::uint16_t>(), value);
    }

    void load(FuzzedDataProvider& data)
    {
        const std::vector<std::uint8_t> before = hostile.state();
        fuzz::HostileStream stream(data, fuzz::stateBytes(data));
        HostileIBStream input(stream);
        // Both routes are checked through the component's getState(), so a state given to the
        // controller must reach the component too.
        const bool asController = data.ConsumeBool();
        const tresult answer = asController ? hostile.instance.controller->setComponentState(&input)
                                            : hostile.instance.component->setState(&input);
        std::vector<std::uint8_t> canonical;
        // canonical receives the bytes an accepted state must save as; the clean instance loads
        // those, whichever route the hostile one took.
        const bool expected = stream.expected(canonical, true);
        if ((answer == kResultOk) != expected)
            fail("setState answered other than the bytes ask", answer);
        if (!expected) {
            if (hostile.state() != before)
                fail("a refused load changed the state");
            return;
        }
        MemoryStream source(canonical);
        if (clean.instance.component->setState(&source) != kResultOk)
            fail("the clean load failed");
        if (hostile.state() != canonical)
            fail("the loaded state does not save as its values");
    }

    void text(FuzzedDataProvider& data)
    {
        const ParamID id = data.ConsumeIntegralInRange<ParamID>(0, 6);
        const double value = fuzz::normalizedValue(data);
        constexpr std::size_t kSize = 256;
        TChar buffer[kSize], full[kSize];
        // buffer is filled to show how far the plugin wrote, while full is zeroed, so beyond the
        // terminator the two differ and the comparison below stops there.
        std::memset(buffer, fuzz::kFill, sizeof buffer);
        std::memset(full, 0, sizeof full);
        const tresult answer = hostile.instance.controller->getParamStringByValue(id, value, buffer);
        const tresult cleanAnswer = clean.instance.controller->getParamStringByValue(id, value, full);
        // The limit is 128 characters of the 256, which leaves the second half as a guard.
        fuzz::checkText(reinterpret_cast<const char*>(buffer), 128 * sizeof(TChar), sizeof buffer, false);
        if (answer != cleanAnswer)
            fail("the instances' texts answer differently");
        if (answer == kResultOk) {
            std::size_t length = 0;
            while (length < 128 && buffer[length] != 0)
                ++length;
            if (length == 128)
                fail("a text is not terminated within 128 characters");
            // One more than length takes in the terminator: a text of 4 characters compares 5.
            if (std::memcmp(buffer, full, (length + 1) * sizeof(TChar)) != 0)
                fail("the instances' texts differ");
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Loads the module and finds its class before fuzzing, so a broken build fails here and not on
    // an input.
    classId();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    auto pair = std::make_unique<Pair>();
    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange(0, 9)) {
        case 0:
            pair->setup(data);
            break;
        case 1:
            pair->switching(data);
            break;
        case 2:
        case 3:
        case 4:
            pair->process(data);
            break;
        case 5:
            pair->setValue(data);
            break;
        case 6:
            pair->load(data);
            break;
        case 7:
            pair->text(data);
            break;
        case 8:
            // The new pair exists before the old one is destroyed, so for a moment four effects
            // share the module.
            pair = std::make_unique<Pair>();
            break;
        default:
            break;
        }
        pair->check();
    }
    return 0;
}
