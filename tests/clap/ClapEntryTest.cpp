// Morvanta.clap as a host finds it: clap_entry, the factory and its one
// descriptor, creating instances, the audio ports and the other extensions,
// and the scan Qtractor makes with a host that offers nothing.
#include "ClapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Walks the descriptor's feature array up to its null terminator, so the array itself must not be
// null. Copying into strings makes the later comparison one of text and order instead of pointers.
std::vector<std::string> featuresOf(const clap::PluginDescriptor& descriptor)
{
    std::vector<std::string> features;
    for (const char* const* f = descriptor.features; *f; ++f)
        features.emplace_back(*f);
    return features;
}

// The count of initialisations goes 0, 1, 2, 1, 0, stays at 0 for the surplus deinit, and ends at
// 1. The factory must be there exactly while the count is above 0.
TEST(ClapEntry, VersionAndInitialisationsCounted)
{
    ClapLibrary library(builtClapPath());
    ASSERT_TRUE(library.loaded());
    // The entry and its version are read before init, as a host needs them to decide whether to
    // initialise the library at all.
    const clap::PluginEntry* entry = library.entry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->clap_version.major, 1u);
    EXPECT_EQ(entry->clap_version.minor, 2u);
    EXPECT_EQ(entry->clap_version.revision, 10u);

    // No factory before init, and none after as many deinits as inits.
    EXPECT_EQ(library.pluginFactory(), nullptr);
    ASSERT_TRUE(library.init());
    ASSERT_TRUE(library.init());
    const clap::PluginFactory* factory = library.pluginFactory();
    ASSERT_NE(factory, nullptr);
    // Two inits less one deinit leave a count of 1, so the factory must survive, at the same
    // address.
    library.deinit();
    EXPECT_EQ(library.pluginFactory(), factory);
    library.deinit();
    EXPECT_EQ(library.pluginFactory(), nullptr);
    library.deinit(); // once too often: nothing happens
    EXPECT_EQ(library.pluginFactory(), nullptr);
    // Shows that the surplus deinit was not counted: from a count of -1 this init would only get
    // back to 0, and the factory would still be null.
    ASSERT_TRUE(library.init());
    EXPECT_EQ(library.pluginFactory(), factory);
}

TEST(ClapEntry, OnlyThePluginFactory)
{
    ClapLibrary library(builtClapPath());
    // Initialised first, so that a null answer below comes from the id and not from the library's
    // state.
    ASSERT_TRUE(library.init());
    // The first two ids are the real one with two characters added and with its last one dropped,
    // which catches a comparison of prefixes in either direction.
    for (const char* id : {"clap.plugin-factory.x", "clap.plugin-factor", "clap.preset-discovery-factory/2",
                           "clap.plugin-invalidation-factory/1", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(library.factory(id), nullptr) << (id ? id : "(null)");
}

TEST(ClapEntry, OneDescriptor)
{
    ClapLibrary library(builtClapPath());
    ASSERT_TRUE(library.init());
    const clap::PluginFactory* factory = library.pluginFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    // With one plug-in, index 1 is the first out of range; 0xFFFFFFFF would be -1 if the index
    // were compared as a signed number, and so pass a plain "less than 1".
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0xFFFFFFFFu), nullptr);
    const clap::PluginDescriptor* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 10u);
    EXPECT_STREQ(d->id, "com.ebbelund.morvanta");
    EXPECT_STREQ(d->name, "Morvanta");
    EXPECT_STREQ(d->vendor, "Ebbelund");
    EXPECT_STREQ(d->version, MORVANTA_VERSION);
    // Optional texts are there, empty.
    for (const char* text : {d->url, d->manual_url, d->support_url, d->description}) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    // Compares the order as well as the set of features.
    EXPECT_EQ(featuresOf(*d), (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
}

TEST(ClapEntry, CreateTakesTheWholeIdAndAHost)
{
    ClapLibrary library(builtClapPath());
    ASSERT_TRUE(library.init());
    const clap::PluginFactory* factory = library.pluginFactory();
    ClapHost host;
    // Near misses of the id: longer, one character short, a trailing space, other case, empty and
    // null. The host is a valid one, so only the id can be the reason for refusal.
    for (const char* id : {"com.ebbelund.morvanta.x", "com.ebbelund.morvant", "com.ebbelund.morvanta ",
                           "COM.EBBELUND.MORVANTA", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(factory->create_plugin(factory, host.record(), id), nullptr) << (id ? id : "(null)");
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.ebbelund.morvanta"), nullptr);
    // Here the id is right and the host's version 0.9.0 is what must be refused; CLAP counts
    // versions from 1.0.0 as compatible.
    ClapHost prerelease("old", ClapHost::Offers::params, clap::Version{0, 9, 0});
    EXPECT_EQ(factory->create_plugin(factory, prerelease.record(), "com.ebbelund.morvanta"), nullptr);
    // A host of an older 1.x interface, as Qtractor 0.9.31's 1.1.6.
    ClapHost older("older", ClapHost::Offers::params, clap::Version{1, 1, 6});
    // The host is declared before the instance, so it is destroyed after it; a CLAP plug-in may
    // use its host until it is destroyed.
    ClapInstance instance(library, older);
    ASSERT_TRUE(instance.created());
    // The same pointer is expected, not merely a descriptor with equal contents.
    EXPECT_EQ(instance.record()->desc, factory->get_plugin_descriptor(factory, 0));
    EXPECT_TRUE(instance.init());
    // Nothing is asked of the host before init but its extensions in init.
    for (const std::string& id : older.queried())
        EXPECT_EQ(id, clap::kParamsId);
    EXPECT_EQ(older.requests(), 0);
}

TEST(ClapEntry, AudioPortsOneMainStereoPairInPlace)
{
    ClapPlugin plugin(48000.0, false);
    const auto* ports = plugin->extension<clap::PluginAudioPorts>(clap::kAudioPortsId);
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        EXPECT_EQ(ports->count(plugin->record(), input), 1u);
        clap::AudioPortInfo info;
        // Fills the record with a pattern so that a field the plug-in leaves unwritten shows: an
        // untouched id would read 0x5A5A5A5A instead of 0.
        std::memset(&info, 0x5A, sizeof info);
        ASSERT_TRUE(ports->get(plugin->record(), 0, input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_STREQ(info.name, input ? "Input" : "Output");
        EXPECT_EQ(info.flags, clap::kAudioPortIsMain | clap::kAudioPortSupports64Bits);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        // The pair is named by port id, and 0 is the id of the port in the other direction. No
        // pairing would be CLAP's invalid id, all bits set, so 0 does mean that a host may use one
        // buffer for both.
        EXPECT_EQ(info.in_place_pair, 0u);
        // Index 1 is just past the single port.
        EXPECT_FALSE(ports->get(plugin->record(), 1, input, &info));
        EXPECT_FALSE(ports->get(plugin->record(), 0, input, nullptr));
    }
}

TEST(ClapEntry, ExtensionsOfAStereoEffect)
{
    ClapPlugin plugin;
    for (const char* id : {clap::kAudioPortsId, clap::kParamsId, clap::kStateId, clap::kLatencyId, clap::kTailId})
        EXPECT_NE(plugin->extension(id), nullptr) << id;
    for (const char* id : {"clap.gui", "clap.note-ports", "clap.render", "clap.audio-ports-config",
                           "clap.params.x", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(plugin->extension(id), nullptr) << (id ? id : "(null)");
    const auto* latency = plugin->extension<clap::PluginLatency>(clap::kLatencyId);
    const auto* tail = plugin->extension<clap::PluginTail>(clap::kTailId);
    // Zero latency means the host has no delay to compensate.
    EXPECT_EQ(latency->get(plugin->record()), 0u);
    EXPECT_EQ(tail->get(plugin->record()), 0u);
}

// The scanner's sequence (Qtractor's, with a host that has no extensions at
// all), then an instance on such hosts that loads, processes and is
// destroyed; extensions asked for before init, as some hosts do, are there
// too.
TEST(ClapEntry, HostsThatOfferNothing)
{
    for (ClapHost::Offers offers :
         {ClapHost::Offers::nothing, ClapHost::Offers::noGetExtension, ClapHost::Offers::paramsWithoutRescan}) {
        ClapLibrary library(builtClapPath());
        library.init(); // the scanner ignores the answer
        const clap::PluginFactory* factory = library.pluginFactory();
        ASSERT_NE(factory, nullptr);
        const clap::PluginDescriptor* d = factory->get_plugin_descriptor(factory, 0);
        ASSERT_NE(d, nullptr);
        // Declared outside the inner scope because both instances below use this one host in turn.
        ClapHost host("qtractor_plugin_scan", offers, clap::Version{1, 1, 6});
        {
            // The scope destroys the scanned instance before the next one is created, so the
            // second also shows that a destroyed instance leaves library and host usable.
            ClapInstance scan(library, host, d->id);
            ASSERT_TRUE(scan.created());
            EXPECT_NE(scan.extension(clap::kAudioPortsId), nullptr);
            ASSERT_TRUE(scan.init());
            // The answers are dropped: the scanner only asks, and the extensions the plug-in lacks
            // must not upset it.
            for (const char* id : {clap::kAudioPortsId, "clap.note-ports", clap::kParamsId, "clap.gui",
                                   clap::kStateId})
                scan.extension(id);
            EXPECT_EQ(scan.parameterCount(), 6u);
        }
        ClapInstance instance(library, host);
        ASSERT_TRUE(instance.init());
        // The order init, activate, start processing, process is CLAP's. The block of 300 frames
        // below lies within the 64 to 1024 announced here.
        ASSERT_TRUE(instance.activate(48000.0, 64, 1024));
        ASSERT_TRUE(instance.startProcessing());
        const Stereo in = Stereo::noise(300, 3);
        Stereo out = Stereo::silence(300);
        EXPECT_EQ(instance.processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 300),
                  clap::kProcessContinue);
        // Without parameter changes the output must match the VST render at the same rate bit for
        // bit, so what the host lacks has no effect on the sound.
        EXPECT_TRUE(sameBits(out, vstRender(48000.0f, {}, in, {{300, {}}})));
        EXPECT_EQ(host.requests(), 0);
    }
}

// Instances share nothing: one's values and audio do not reach another's.
TEST(ClapEntry, InstancesAreIndependent)
{
    const Stereo in = Stereo::noise(1000, 13);
    // Both exist before any value is set, so values held in common would reach the second.
    ClapPlugin first, second;
    // Only the first instance is changed; the second must still render at its defaults.
    first.flushRaw({{0, 0.9f}, {kSwitch, 1.0f}});
    Stereo a = Stereo::silence(1000), b = Stereo::silence(1000);
    first->processStereo(in.left.data(), in.right.data(), a.left.data(), a.right.data(), 1000);
    // Runs after the first on the same input, so signal state held in common would carry over from
    // the first and change this output.
    second->processStereo(in.left.data(), in.right.data(), b.left.data(), b.right.data(), 1000);
    EXPECT_TRUE(sameBits(a, vstRender(48000.0f, {{0, 0.9f}, {kSwitch, 1.0f}}, in, {{1000, {}}})));
    EXPECT_TRUE(sameBits(b, vstRender(48000.0f, {}, in, {{1000, {}}})));
}

} // namespace
