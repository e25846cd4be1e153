// libFuzzer host of Morvanta.clap, differential: its input becomes a host's
// calls on two instances made through clap_entry, one getting them as a
// hostile host makes them, the other in clean form (see DifferentialHost.h).
#include "DifferentialHost.h"

#include "clap/ClapEvents.h"
#include "clap/ClapHost.h"
#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"
#include "clap/ClapStreams.h"
#include "dsp/NormalizedValue.h"

#include <memory>
#include <string>

namespace {

using fuzz::fail;

// Both statics are set up on the first call, and the library is loaded before init() runs on it.
// LLVMFuzzerInitialize makes that first call, so a file that does not initialise stops the run
// before the first input; each Pair then gets the same loaded library.
ClapLibrary& library()
{
    static ClapLibrary loaded(MORVANTA_CLAP_PATH);
    static const bool initialised = loaded.init();
    if (!initialised)
        fail("the CLAP file does not initialise");
    return loaded;
}

// The value a clean host sends for what the plug-in makes of value.
double cleanValue(std::uint32_t id, double value)
{
    // The id must be below 6, which is what the Events constructor draws. A toggle comes out as
    // exactly 1.0 or 0.0; any other value is the plug-in's own float widened to double, which
    // loses nothing.
    const int index = static_cast<int>(id);
    const float raw = rawFromNormalized(index, value);
    return isToggle(index) ? (raw == kToggleOn ? 1.0 : 0.0) : static_cast<double>(raw);
}

// The hostile event list and the clean one of the same value changes. The
// hostile list may say it holds more events than it has (the rest are null),
// or be no list at all when it holds none.
struct Events {
    InputEventList hostile, clean;
    std::uint32_t claimed = 0;
    bool none = false;
    // The record's ctx points at this object, so an Events must stay where it was built: a copy
    // would still answer from the original.
    clap::InputEvents lying{this, &sizeOf, &get};

    static std::uint32_t CLAP_CALL sizeOf(const clap::InputEvents* list)
    {
        return static_cast<const Events*>(list->ctx)->claimed;
    }
    static const clap::EventHeader* CLAP_CALL get(const clap::InputEvents* list, std::uint32_t index)
    {
        // Answers from the real list whatever sizeOf claims: with 3 events and a claim of
        // 0xFFFFFFFF, indices 0 to 2 give events and index 3 onwards gives null.
        const clap::InputEvents* real = static_cast<const Events*>(list->ctx)->hostile.list();
        return index < real->size(real) ? real->get(real, index) : nullptr;
    }
    const clap::InputEvents* hostileList() const { return none ? nullptr : &lying; }

    Events(FuzzedDataProvider& data, std::uint32_t frames)
    {
        // Events of the four junk kinds go into the hostile list only and leave the loop early
        // with continue, so the plug-in has to ignore them for the two instances to stay equal.
        // The rest go into both lists.
        const int count = data.ConsumeIntegralInRange(0, 12);
        std::uint32_t last = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t id = data.ConsumeIntegralInRange<std::uint32_t>(0, 5);
            // Half the times fall near the block, up to two past its end, and the others are any
            // 32-bit number. Nothing sorts them.
            const std::uint32_t time = data.ConsumeBool() ? data.ConsumeIntegralInRange<std::uint32_t>(0, frames + 2)
                                                          : data.ConsumeIntegral<std::uint32_t>();
            const double value = fuzz::normalizedValue(data);
            clap::EventParamValue event = parameterEvent(time, id, value);
            switch (data.ConsumeIntegralInRange(0, 9)) {
            case 0: // of another type
                event.header.type = data.ConsumeIntegralInRange<std::uint16_t>(0, 20);
                // 99 lies above the drawn range of 0 to 20, so the replacement cannot be the value
                // type it stands in for.
                if (event.header.type == clap::kEventParamValue)
                    event.header.type = 99;
                hostile.add(event);
                continue;
            case 1: // in another space
                // The space is 1 to 4, as 0 is CLAP's core space, where the event would count.
                event.header.space_id = 1 + data.ConsumeIntegralInRange<std::uint16_t>(0, 3);
                hostile.add(event);
                continue;
            case 2: // for no parameter
                // Gives ids from 6 to 65541, clear of the valid 0 to 5.
                event.param_id = 6 + data.ConsumeIntegral<std::uint16_t>();
                hostile.add(event);
                continue;
            case 3: // shorter than a value event
                event.header.size = static_cast<std::uint32_t>(sizeof(clap::EventHeader)) +
                                    data.ConsumeIntegralInRange<std::uint32_t>(0, 8) * 4;
                hostile.add(event);
                continue;
            default:
                break;
            }
            hostile.add(event);
            // Clean times do not go back and do not pass the block's end: with 100 frames, the
            // times 40, 10, 102 become 40, 40, 100. The clamp needs last <= frames, which holds
            // because last starts at 0 and is itself a clamped value. Ignored events do not move
            // last.
            last = std::clamp(time, last, frames);
            clean.add(parameterEvent(last, id, cleanValue(id, value)));
        }
        claimed = hostile.size();
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0:
            claimed = 0xFFFFFFFFu;
            break;
        case 1:
            claimed += data.ConsumeIntegralInRange<std::uint32_t>(0, 1000);
            break;
        case 2:
            // The list may be missing only when it is empty. Otherwise the clean instance would
            // get changes that the hostile one was not given.
            none = hostile.size() == 0;
            break;
        default:
            break;
        }
    }
};

// A clap input stream over a HostileStream.
struct HostileInput {
    fuzz::HostileStream& stream;
    clap::InputStream record{this, &read};

    static std::int64_t CLAP_CALL read(const clap::InputStream* s, void* buffer, std::uint64_t size)
    {
        auto* self = static_cast<HostileInput*>(s->ctx);
        // The size is capped at 1 MiB while still unsigned, so a huge request cannot turn negative
        // in the cast.
        return self->stream.read(buffer, static_cast<std::int64_t>(std::min<std::uint64_t>(size, 1 << 20)));
    }
};

// Two instances kept in step: an action that should take effect is applied to both, one that
// should be refused goes to the hostile one alone, and check() then shows whether they still
// agree. The hosts are declared before the instances that are built with them, and so outlive
// them.
struct Pair {
    ClapHost hostileHost{"morvanta-fuzz-hostile"}, cleanHost{"morvanta-fuzz-clean"};
    ClapInstance hostile{library(), hostileHost}, clean{library(), cleanHost};
    bool active = false;
    double rate = 0.0;
    // A NaN or infinite sample stays in the bias ramp for the instance's life.
    bool heardUnbounded = false;

    Pair()
    {
        if (!hostile.created() || !clean.created() || !hostile.init() || !clean.init())
            fail("no CLAP instance");
    }

    std::vector<std::uint8_t> saved(ClapInstance& instance)
    {
        ByteSink sink;
        if (!instance.save(sink.stream()))
            fail("save failed");
        return sink.bytes();
    }

    void check()
    {
        // Values are compared as bits, so a NaN equals the same NaN, and 0.0 differs from -0.0.
        for (std::uint32_t id = 0; id < 6; ++id)
            if (std::bit_cast<std::uint64_t>(hostile.value(id).value_or(-1.0)) !=
                std::bit_cast<std::uint64_t>(clean.value(id).value_or(-1.0)))
                fail("the instances' values differ", id);
        if (saved(hostile) != saved(clean))
            fail("the instances' saved states differ");
    }

    void activate(FuzzedDataProvider& data)
    {
        const double r = fuzz::sampleRate(data);
        const bool takes = fuzz::takenRate(r);
        const clap::Plugin* plugin = hostile.record();
        // This first try goes straight to the plug-in's record, because a refusal is a valid
        // outcome here: while active each rate must be refused, otherwise exactly those outside
        // takenRate().
        const bool answer = plugin->activate(plugin, r, 1, 4096);
        if (active) {
            if (answer)
                fail("activate while active succeeded");
            return;
        }
        if (answer != takes)
            fail("activate answered other than the rate asks", answer);
        if (!answer)
            return;
        plugin->deactivate(plugin); // through the instance, so that it is deactivated at the end
        if (!hostile.activate(r) || !clean.activate(r) || !hostile.startProcessing() || !clean.startProcessing())
            fail("activate failed the second time");
        active = true;
        rate = r;
    }

    void deactivate()
    {
        if (!active) {
            // Out of order: nothing to undo, nothing may change.
            const clap::Plugin* plugin = hostile.record();
            // Only the hostile instance gets these stray calls; the check() that follows each
            // action compares it with the untouched one.
            plugin->deactivate(plugin);
            plugin->stop_processing(plugin);
            return;
        }
        // CLAP wants processing stopped before the plug-in is deactivated.
        hostile.stopProcessing();
        clean.stopProcessing();
        hostile.deactivate();
        clean.deactivate();
        active = false;
    }

    void process(FuzzedDataProvider& data)
    {
        const std::uint32_t frames = data.ConsumeIntegralInRange<std::uint32_t>(0, 1200);
        // At least one sample is allocated even for a call of no frames, so the pointers are valid
        // and a stray write can be seen.
        const std::size_t n = std::max<std::uint32_t>(frames, 1);
        const fuzz::Signal in(data, n);
        Events events(data, frames);
        const bool inPlace = data.ConsumeBool();
        const float junk = fuzz::anyFloat(data);
        // The port count may claim up to 1 << 20, but there is one real buffer each way, so the
        // plug-in must not go past the first.
        const std::uint32_t ports = data.ConsumeBool() ? 1 : data.ConsumeIntegralInRange<std::uint32_t>(1, 1 << 20);

        // Hostile: in place, or an output full of junk; clean: its own zeroed output.
        std::vector<float> hIn[2] = {in.left, in.right}, hOut[2] = {std::vector<float>(n, junk),
                                                                  std::vector<float>(n, junk)};
        std::vector<float> cOut[2] = {std::vector<float>(n), std::vector<float>(n)};
        float* hostileIn[2] = {hIn[0].data(), hIn[1].data()};
        float* hostileOut[2] = {inPlace ? hIn[0].data() : hOut[0].data(), inPlace ? hIn[1].data() : hOut[1].data()};
        // What the first output channel holds before the call: the junk, or the input when in
        // place. It has to be copied here, as the call may overwrite it.
        const std::vector<float> untouched = hostileOut[0] == hOut[0].data() ? hOut[0] : hIn[0];
        float* cleanIn[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
        float* cleanOut[2] = {cOut[0].data(), cOut[1].data()};

        clap::AudioBuffer hostileBuffers[2] = {{hostileIn, nullptr, 2, 0, 0}, {hostileOut, nullptr, 2, 0, ~0ull}};
        clap::AudioBuffer cleanBuffers[2] = {{cleanIn, nullptr, 2, 0, 0}, {cleanOut, nullptr, 2, 0, 0}};
        clap::Process call{0,     frames, nullptr, &hostileBuffers[0], &hostileBuffers[1], ports, ports,
                           events.hostileList(), nullptr};
        const std::int32_t answer = hostile.process(call);
        // The clean instance is not called at all here, so events the hostile one applied in spite
        // of the error would show up in check().
        if (!active) {
            if (answer != clap::kProcessError)
                fail("process while inactive did not answer an error", answer);
            fuzz::sameBits(hostileOut[0], untouched.data(), n, "process while inactive wrote");
            return;
        }
        if (answer == clap::kProcessError)
            fail("process answered an error");
        clap::Process cleanCall{0, frames, nullptr, &cleanBuffers[0], &cleanBuffers[1], 1, 1, events.clean.list(),
                                nullptr};
        clean.process(cleanCall);
        // Both instances have been called by now, since value changes count even in a block
        // without frames. The buffers' single spare sample must be unchanged.
        if (frames == 0) {
            fuzz::sameBits(hostileOut[0], untouched.data(), n, "a call of no frames wrote samples");
            return;
        }
        if (!inPlace)
            fuzz::sameBits(hIn[0].data(), in.left.data(), frames, "the input was written");
        // Set after the early returns, so samples that were not processed do not count. It stays
        // set through reset() and reactivation, and only a new Pair clears it.
        heardUnbounded = heardUnbounded || !in.bounded;
        for (int c = 0; c < 2; ++c) {
            fuzz::sameBits(hostileOut[c], cleanOut[c], frames, "the instances' outputs differ");
            // Finite output is asked for only at an ordinary rate, with no unbounded input so far
            // and with values in [0, 1], since a loaded state can hold others. Checking the clean
            // output is enough, as the hostile one has just been found equal.
            if (fuzz::ordinaryRate(rate) && !heardUnbounded && fuzz::valuesInRange(saved(clean)))
                fuzz::finite(cleanOut[c], frames, "an output is not finite");
        }
    }

    void flush(FuzzedDataProvider& data)
    {
        // With 0 frames each clean time becomes 0, while the hostile times stay as drawn.
        Events events(data, 0);
        const auto* params = hostile.extension<clap::PluginParams>(clap::kParamsId);
        params->flush(hostile.record(), events.hostileList(), nullptr);
        clean.flush(events.clean);
    }

    void load(FuzzedDataProvider& data)
    {
        const std::vector<std::uint8_t> before = saved(hostile);
        fuzz::HostileStream stream(data, fuzz::stateBytes(data));
        HostileInput input{stream};
        const bool answer = hostile.load(&input.record);
        std::vector<std::uint8_t> canonical;
        // Has to come after the load, because the verdict depends on the bytes the reads delivered
        // and on whether one of them broke.
        const bool expected = stream.expected(canonical);
        if (answer != expected)
            fail("load answered other than the bytes ask", answer);
        if (!answer) {
            if (saved(hostile) != before)
                fail("a refused load changed the state");
            return;
        }
        // The clean instance loads the canonical bytes, not the ones the stream held, so both
        // should end in the same state.
        ByteSource source(canonical);
        if (!clean.load(source.stream()))
            fail("the clean load failed");
        if (saved(hostile) != canonical)
            fail("the loaded state does not save as its values");
    }

    void text(FuzzedDataProvider& data)
    {
        // Half the ids are 0 to 6, where 6 is the first invalid one.
        const std::uint32_t id = data.ConsumeBool() ? data.ConsumeIntegralInRange<std::uint32_t>(0, 6)
                                                    : data.ConsumeIntegral<std::uint32_t>();
        const double value = fuzz::normalizedValue(data);
        const std::uint32_t capacity = data.ConsumeIntegralInRange<std::uint32_t>(0, 40);
        const auto* params = hostile.extension<clap::PluginParams>(clap::kParamsId);
        const auto* cleanParams = clean.extension<clap::PluginParams>(clap::kParamsId);
        if (!params || !cleanParams)
            fail("no params extension");
        constexpr std::size_t kSize = 256;
        // The buffer is larger than any claimed capacity, and the fill lets checkText() see writes
        // beyond it.
        auto buffer = std::make_unique<char[]>(kSize);
        std::memset(buffer.get(), fuzz::kFill, kSize);
        const bool answer = params->value_to_text(hostile.record(), id, value, capacity ? buffer.get() : nullptr,
                                                  capacity);
        if (capacity == 0 && answer)
            fail("a text was written into no buffer");
        if (capacity > 0)
            fuzz::checkText(buffer.get(), capacity, kSize, answer);
        char full[kSize] = {};
        const bool cleanAnswer = cleanParams->value_to_text(clean.record(), id, value, full, kSize);
        // The comparison is strict to leave room for the terminator: a text of 5 characters must
        // come out whole at capacity 6, while at 5 the plug-in may cut or refuse it.
        if (cleanAnswer && std::strlen(full) < capacity && (!answer || std::strcmp(buffer.get(), full) != 0))
            fail("a text that fits differs from the one given room");
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    library();
    return 0;
}

// Each input starts with a fresh Pair and is read as a chain of actions until its bytes run out.
// Choosing an action takes a byte, so the loop ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    auto pair = std::make_unique<Pair>();
    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange(0, 9)) {
        case 0:
            pair->activate(data);
            break;
        case 1:
            pair->deactivate();
            break;
        case 2:
        case 3:
        case 4:
            pair->process(data);
            break;
        case 5:
            pair->flush(data);
            break;
        case 6:
            pair->load(data);
            break;
        case 7:
            pair->text(data);
            break;
        case 8:
            // CLAP allows reset only on an active plug-in.
            if (pair->active) {
                pair->hostile.reset();
                pair->clean.reset();
            }
            break;
        case 9:
            // The new pair is built before the old one is destroyed, so for a moment four
            // instances exist side by side.
            pair = std::make_unique<Pair>();
            break;
        }
        pair->check();
    }
    return 0;
}
