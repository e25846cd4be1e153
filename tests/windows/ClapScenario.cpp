/*
 * Takes a CLAP plug-in through checks of its descriptions, audio, events, texts, state, sample
 * rates and decay, and records the answers as named observations to compare between platforms.
 * runClapScenario loads and initialises the library, then hands it and one shared list to each
 * observe function in turn. The checks that process audio build a Plugin, which sets the
 * oversampling switch before it activates, and they look at its started flag first. A check that
 * cannot start leaves a record saying so, so the failure shows in the comparison.
 */
#include "ClapScenario.h"

#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"
#include "clap/ClapStreams.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The parameter ID of the oversampling switch, sent as 1.0 for on and 0.0 for off.
constexpr int kSwitch = 5;

// Writes the exact bits, so 0.5 becomes 0x3fe0000000000000 and doubles that would print alike in
// decimal stay apart.
std::string hex64(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Integer noise in [-1, 1): the same samples on every platform.
std::vector<float> noise(std::size_t frames, std::uint32_t seed)
{
    std::vector<float> samples(frames);
    for (float& x : samples) {
        // The seed is a copy and serves as the running state. Its unsigned overflow wraps by
        // definition.
        seed = seed * 1664525u + 1013904223u;
        // The 24 bits kept run from 0, which gives -1.0, to 16777215, which gives 8388607 /
        // 8388608, just under 1. Each step is exact in a float, so nothing depends on rounding.
        x = static_cast<float>(static_cast<std::int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return samples;
}

// A plug-in ready to process at the given rate. started is false when creation, init, activation
// or the start of processing failed, and callers must look at it before sending audio.
struct Plugin {
    Plugin(const ClapLibrary& library, double rate, bool oversampled)
        : instance(library, host), started(instance.created() && instance.init())
    {
        if (!started)
            return;
        InputEventList path;
        path.add(parameterEvent(0, kSwitch, oversampled ? 1.0 : 0.0));
        // The switch is sent before activation, so it is already in place when the first block
        // arrives.
        instance.flush(path);
        // Stops at the first step that fails. The limit of 8192 frames leaves room for the longest
        // block sent here, 4096.
        started = instance.activate(rate, 1, 8192) && instance.startProcessing();
    }
    // The order of these members matters. The instance takes the host and started asks the
    // instance, so each must be built after the one before it. Destruction runs backwards, so the
    // host outlives the instance.
    ClapHost host;
    ClapInstance instance;
    bool started;
};

void observeStereo(Observations& out, const std::string& check, const std::vector<float>& left,
                   const std::vector<float>& right, std::size_t from = 0)
{
    // The size of left sets the loop, so right must be at least as long. The number in each name
    // is the frame.
    for (std::size_t i = from; i < left.size(); ++i) {
        out.bits(check + "/L/" + std::to_string(i), left[i]);
        out.bits(check + "/R/" + std::to_string(i), right[i]);
    }
}

void observeIdentity(const ClapLibrary& library, Observations& out)
{
    const clap::PluginEntry* entry = library.entry();
    out.add("clap-entry/version", std::to_string(entry->clap_version.major) + "." +
                                      std::to_string(entry->clap_version.minor) + "." +
                                      std::to_string(entry->clap_version.revision));
    const clap::PluginFactory* factory = library.pluginFactory();
    out.number("clap-entry/factory", factory != nullptr);
    // The missing factory has just been recorded as 0, and nothing after this can be asked without
    // it.
    if (!factory)
        return;
    out.number("clap-descriptor/count", library.caller()([&] { return factory->get_plugin_count(factory); }));
    const clap::PluginDescriptor* d =
        library.caller()([&] { return factory->get_plugin_descriptor(factory, 0); });
    if (!d)
        return;
    out.text("clap-descriptor/id", d->id);
    out.text("clap-descriptor/name", d->name);
    out.text("clap-descriptor/vendor", d->vendor);
    out.text("clap-descriptor/version", d->version);
    // The feature list has no count. It ends at a null pointer.
    for (int i = 0; d->features[i]; ++i)
        out.text("clap-descriptor/feature/" + std::to_string(i), d->features[i]);

    ClapHost host;
    // Only initialised, never activated: ports and parameters are asked for without any audio
    // running.
    ClapInstance instance(library, host);
    if (!instance.created() || !instance.init())
        return;
    const auto* ports = instance.extension<clap::PluginAudioPorts>(clap::kAudioPortsId);
    for (bool input : {true, false}) {
        clap::AudioPortInfo info{};
        const std::string side = input ? "clap-ports/in/" : "clap-ports/out/";
        // -1 stands for a missing extension, which keeps it apart from a plug-in that reports 0
        // ports.
        out.number(side + "count", ports ? library.caller()([&] { return ports->count(instance.record(), input); }) : -1);
        if (ports && library.caller()([&] { return ports->get(instance.record(), 0, input, &info); })) {
            out.text(side + "name", info.name);
            out.number(side + "flags", info.flags);
            out.number(side + "channels", info.channel_count);
            out.text(side + "type", info.port_type);
            out.number(side + "in-place-pair", info.in_place_pair);
        }
    }
    out.number("clap-params/count", instance.parameterCount());
    // The loop runs to 6 whatever count was reported, so the same "present" names come out each
    // time and a missing parameter shows as 0.
    for (std::uint32_t i = 0; i < 6; ++i) {
        const auto info = instance.parameterInfo(i);
        std::string at = "clap-params/";
        at.append(std::to_string(i)).append("/");
        out.number(at + "present", info.has_value());
        if (!info)
            continue;
        out.text(at + "name", info->name);
        out.number(at + "flags", info->flags);
        out.add(at + "range", hex64(info->min_value) + ":" + hex64(info->max_value));
        out.add(at + "default", hex64(info->default_value));
    }
}

void observeWorkedExamples(const ClapLibrary& library, Observations& out)
{
    for (bool oversampled : {false, true}) {
        const std::string check = oversampled ? "clap-worked-example-oversampled" : "clap-worked-example-direct";
        Plugin plugin(library, 44100.0, oversampled);
        if (!plugin.started) {
            out.add(check + "/started", "no");
            continue;
        }
        const std::vector<float> in = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
        std::vector<float> left(6), right(6);
        plugin.instance.processStereo(in.data(), in.data(), left.data(), right.data(), 6);
        observeStereo(out, check, left, right);
    }
}

// Three blocks with value events at the start, inside, at one frame, at the
// last frame, past the end and out of order; then one of 64-bit buffers.
void observeEvents(const ClapLibrary& library, Observations& out)
{
    // time is in frames from the start of the block the event is sent with, not of the whole run.
    struct Event {
        std::uint32_t time, id;
        double value;
    };
    // Each list goes with a block of 300 frames. The first has two events at frame 50 and one at
    // 299, the last frame. The second sends time 1000, past the end, ahead of time 10. The third
    // runs 200, 100, 150 and turns the switch on at 150, halfway through a block.
    const std::vector<Event> blocks[] = {
        {{0, 0, 0.7}, {50, 4, 0.4}, {50, 1, 0.9}, {299, 2, 0.8}},
        {{1000, 3, 0.6}, {10, 0, 0.2}},
        {{200, 4, 0.9}, {100, 0, 0.55}, {150, kSwitch, 1.0}},
    };
    // Three blocks of 300 frames and another 300 for the 64-bit block that follows them.
    const std::vector<float> inLeft = noise(1200, 17), inRight = noise(1200, 29);
    for (bool oversampled : {false, true}) {
        const std::string check = oversampled ? "clap-events-oversampled" : "clap-events-direct";
        // One instance serves the whole pass, so the later 64-bit blocks go on from the values and
        // audio history the earlier ones left.
        Plugin plugin(library, 48000.0, oversampled);
        if (!plugin.started) {
            out.add(check + "/started", "no");
            continue;
        }
        std::vector<float> left(900), right(900);
        for (std::size_t b = 0; b < 3; ++b) {
            InputEventList events;
            for (const Event& e : blocks[b])
                events.add(parameterEvent(e.time, e.id, e.value));
            plugin.instance.processStereo(inLeft.data() + 300 * b, inRight.data() + 300 * b, left.data() + 300 * b,
                                          right.data() + 300 * b, 300, &events);
        }
        observeStereo(out, check, left, right);

        std::vector<double> wideLeft(inLeft.begin() + 900, inLeft.end()), wideRight(inRight.begin() + 900, inRight.end());
        InputEventList events;
        events.add(parameterEvent(120, 0, 0.35));
        // The same buffers are input and output, so this block also covers processing in place.
        plugin.instance.processStereo64(wideLeft.data(), wideRight.data(), wideLeft.data(), wideRight.data(), 300,
                                        &events);
        for (std::size_t i = 0; i < 300; ++i) {
            out.add(check + "-64/L/" + std::to_string(i), hex64(wideLeft[i]));
            out.add(check + "-64/R/" + std::to_string(i), hex64(wideRight[i]));
        }

        // A fast LFO, then 64-bit blocks of 4096 frames apart, longer than
        // the pieces the conversion takes: a phase grown over many of them.
        InputEventList fast;
        fast.add(parameterEvent(0, 1, 1.0));
        fast.add(parameterEvent(0, 2, 0.9));
        const std::vector<float> longLeft = noise(12288, 41), longRight = noise(12288, 43);
        std::vector<double> longIn(longLeft.begin(), longLeft.end()), longInRight(longRight.begin(), longRight.end());
        std::vector<double> longOut(12288), longOutRight(12288);
        // Three blocks of 4096 frames. The events go with the first alone, and their values are
        // meant to last through the others.
        for (std::size_t start = 0; start < 12288; start += 4096)
            plugin.instance.processStereo64(longIn.data() + start, longInRight.data() + start, longOut.data() + start,
                                            longOutRight.data() + start, 4096, start == 0 ? &fast : nullptr);
        // 11 does not divide 4096, so the recorded frames fall at different places within each
        // block.
        for (std::size_t i = 0; i < 12288; i += 11) {
            out.add(check + "-64-long/L/" + std::to_string(i), hex64(longOut[i]));
            out.add(check + "-64-long/R/" + std::to_string(i), hex64(longOutRight[i]));
        }
    }
}

void observeTexts(const ClapLibrary& library, Observations& out)
{
    Plugin plugin(library, 48000.0, false);
    if (!plugin.started) {
        out.add("clap-texts/started", "no");
        return;
    }
    const double values[] = {0.0, 0.05, 0.1, 0.25, 0.3, 0.5, 0.61803, 0.7, 0.77, 0.999, 1.0};
    for (std::uint32_t id = 0; id < 6; ++id) {
        for (double value : values) {
            // The name carries the bits of the value, so neighbouring values cannot end up under
            // the same name.
            const std::string at = std::to_string(id) + "/" + hex64(value);
            const auto text = plugin.instance.text(id, value);
            out.text("clap-texts/" + at, text ? text->c_str() : "(refused)");
            // A refused text is not read back. Both that and a failed reading give "refused"
            // below, and the record before it tells the two apart.
            const auto back = text ? plugin.instance.fromText(id, text->c_str()) : std::nullopt;
            out.add("clap-text-values/" + at, back ? hex64(*back) : "refused");
        }
    }
}

void observeState(const ClapLibrary& library, Observations& out)
{
    Plugin plugin(library, 48000.0, false);
    if (!plugin.started) {
        out.add("clap-state/started", "no");
        return;
    }
    InputEventList settings;
    // Gives 0.15, 0.32, 0.49, 0.66 and 0.83. They all differ, so two parameters swapped in the
    // saved state would show.
    for (std::uint32_t id = 0; id < 5; ++id)
        settings.add(parameterEvent(0, id, 0.15 + 0.17 * id));
    plugin.instance.flush(settings);
    ByteSink sink(7);
    out.number("clap-state/saved", plugin.instance.save(sink.stream()));
    std::string bytes;
    for (std::uint8_t b : sink.bytes()) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        bytes += two;
    }
    out.add("clap-state/bytes", bytes.empty() ? "none" : bytes);

    // Starts with the switch on while the saved state has it off. A load that ignored the switch
    // would leave value 5 at the wrong setting and be seen.
    Plugin fresh(library, 48000.0, true);
    ByteSource source(sink.bytes(), 3);
    out.number("clap-state/loaded", fresh.instance.load(source.stream()));
    out.number("clap-state/rescans", static_cast<long long>(fresh.host.rescans().size()));
    // Read before the truncated load below, so these values come from the good state alone.
    for (std::uint32_t id = 0; id < 6; ++id) {
        const auto value = fresh.instance.value(id);
        out.add("clap-state/value/" + std::to_string(id), value ? hex64(*value) : "none");
    }
    std::vector<std::uint8_t> truncated = sink.bytes();
    // pop_back on an empty vector is undefined, and a failed save may have left no bytes.
    if (!truncated.empty())
        truncated.pop_back();
    ByteSource shortSource(truncated, 1);
    out.number("clap-state/truncated-loaded", fresh.instance.load(shortSource.stream()));
}

void observeRates(const ClapLibrary& library, Observations& out)
{
    const double rates[] = {0.0, -44100.0, 1e-300, 1e300, 1.0, 22050.0, 44100.0, 96000.0, 768000.0};
    for (double rate : rates) {
        // A new host and instance for each rate, so a refused activation cannot influence the next
        // one.
        ClapHost host;
        ClapInstance instance(library, host);
        // 1 only when creation, init and activation all succeed. The rate is named by its bits
        // because decimal text from std::to_string would show 1e-300 as 0.000000, the same as 0.
        out.number("clap-rates/" + hex64(rate), instance.created() && instance.init() && instance.activate(rate));
    }
}

// Loud input, then silence at the lowest drive: the output decays through
// the subnormal range, and every sample of it must come out as it is.
void observeDecay(const ClapLibrary& library, Observations& out)
{
    Plugin plugin(library, 44100.0, false);
    if (!plugin.started) {
        out.add("clap-decay/started", "no");
        return;
    }
    InputEventList drive;
    drive.add(parameterEvent(0, 0, 0.0));
    // The lowest drive is set before any audio, so the whole run is made with it.
    plugin.instance.flush(drive);
    std::vector<float> in = noise(14000, 41);
    // Leaves 2000 frames of noise and 12000 of silence.
    std::fill(in.begin() + 2000, in.end(), 0.0f);
    std::vector<float> left(14000), right(14000);
    // 28 blocks on one instance, so the decay carries on across the block borders.
    for (std::size_t at = 0; at < 14000; at += 500)
        plugin.instance.processStereo(in.data() + at, in.data() + at, left.data() + at, right.data() + at, 500);
    // Recording starts 7000 frames after the input fell silent, when the output is very small. A
    // platform that flushed such values to zero would differ here.
    for (std::size_t i = 9000; i < 14000; ++i)
        out.bits("clap-decay/" + std::to_string(i), left[i]);
}

} // namespace

Observations runClapScenario(const std::string& path, PluginCaller& caller)
{
    Observations out;
    ClapLibrary library(path, caller);
    // Without an entry this is the one record made. The expectation writer looks for its name at
    // the front of the list and then refuses to write a file.
    if (!library.loaded() || !library.entry()) {
        out.add("clap-load/entry", "none");
        return out;
    }
    out.number("clap-load/init", library.init());
    observeIdentity(library, out);
    // observeIdentity has already recorded that the factory is missing, and the remaining checks
    // all need an instance made by it.
    if (!library.pluginFactory())
        return out;
    observeWorkedExamples(library, out);
    observeEvents(library, out);
    observeTexts(library, out);
    observeState(library, out);
    observeRates(library, out);
    observeDecay(library, out);
    return out;
}
