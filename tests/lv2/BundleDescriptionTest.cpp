// The bundle's description as an LV2 host reads it: lilv, the library that
// most Linux hosts use, loads the built bundle. What it finds must be the
// plug-in, its ports with units and ranges, and its presets; and every
// number it reads must stand for the raw value it was written for.
#include "Lv2Plugin.h"
#include "dsp/NormalizedValue.h"
#include "plugin/PortMapping.h"
#include "lv2/Ports.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the metadata and presets of the built LV2 bundle by asking lilv for them, without running
// any audio. Each test gets a fresh lilv world from the fixture, looks the plug-in up by URI and
// compares what lilv reports with the kControls table or with literals. Numbers take one more
// step: standsFor passes them through rawFromPortValue, so a limit, default or preset value is
// judged by the raw value it produces. Preset tests also need a URID map, because lilv labels each
// port value with a numeric type id.
#define LV2_CORE "http://lv2plug.in/ns/lv2core#"
#define LV2_UNITS "http://lv2plug.in/ns/extensions/units#"

constexpr float kInf = std::numeric_limits<float>::infinity();

// How a number of the description stands for its raw value: as that raw
// value itself, or, where no 32-bit port value maps to it, as a raw value
// with the same working quantity (what the signal path computes with).
enum class Stands { exactly, bySameQuantity };

::testing::AssertionResult standsFor(int index, float portValue, float raw, Stands how)
{
    // The port value goes through rawFromPortValue first, so both comparisons below are between
    // raw values, never between port units.
    const float got = rawFromPortValue(index, portValue);
    // A toggle has no continuous quantity to compare, so two raw values count as the same when
    // both switch oversampling on or both leave it off.
    const bool same = portKind(index) == PortKind::toggle ? oversamplingOn(got) == oversamplingOn(raw)
                                                          : mapped(index, got) == mapped(index, raw);
    // The looser kind also demands got != raw. An entry marked bySameQuantity that in fact maps
    // back exactly therefore fails, which keeps the weaker mark to the values that need it.
    if (how == Stands::exactly ? got == raw : same && got != raw)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << kParameters[index].name << " " << portValue << " maps to raw " << got
                                         << ", not " << (how == Stands::exactly ? "exactly " : "the quantity of ")
                                         << raw;
}

struct ControlFacts {
    const char* symbol;
    const char* name;
    const char* unit; // empty: none
    bool logarithmic;
    bool toggled;
    double minimum, maximum; // about, to the digits given
    // Half a unit in the last digit given: -15.65 carries 0.005, 0.0442 carries 0.00005. The
    // switch has 0.0, so its ends must be exactly 0 and 1.
    double tolerance;
    float defaultRaw;
    Stands defaultStands;
};

// Rows stand in parameter order, because the tests use one index for the row, the LV2 port and
// kParameters. Swapping two rows would compare a port with another control's facts.
const ControlFacts kControls[kNumParameters] = {
    {"drive", "Drive", LV2_UNITS "db", false, false, -15.65, 62.61, 0.005, 0.3f, Stands::exactly},
    {"lfo_rate", "LFORate", LV2_UNITS "hz", true, false, 0.0442, 2.8284, 0.00005, 0.1f, Stands::bySameQuantity},
    {"lfo_depth", "LFODepth", LV2_UNITS "coef", true, false, 0.00195, 2.0, 0.000005, 0.1f, Stands::bySameQuantity},
    {"lfo_offset", "LFOOffset", LV2_UNITS "coef", true, false, 0.00195, 2.0, 0.000005, 0.1f, Stands::bySameQuantity},
    {"gain", "Gain", LV2_UNITS "db", false, false, -27.09, 9.03, 0.005, 0.7f, Stands::exactly},
    {"oversample", "Oversample", "", false, true, 0.0, 1.0, 0.0, 0.25f, Stands::exactly},
};

// A URID map, as a host gives one to lilv for reading presets.
class UridMap {
public:
    // The feature carries this object's address as its handle, so a copied or moved UridMap would
    // still hand out ids from the object it was copied from.
    UridMap() : feature{this, map} {}
    LV2_URID_Map* get() { return &feature; }
    // Uses the same table as lilv's calls, so an id obtained here can be compared with a type id
    // that lilv reports.
    LV2_URID id(const char* uri) { return map(this, uri); }

private:
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*>(handle)->uris;
        const auto found = uris.find(uri);
        if (found != uris.end())
            return found->second;
        // Ids start at 1, since LV2 reserves 0 for "no URID". Nothing is ever erased, so size plus
        // one is always unused: the first URI gets 1, the second 2.
        const LV2_URID next = static_cast<LV2_URID>(uris.size() + 1);
        uris.emplace(uri, next);
        return next;
    }
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map feature;
};

// A lilv world that has loaded the built bundle and nothing else.
class Description : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, Lv2Library::bundlePath());
        // Loading this one bundle, rather than everything on the LV2 path, keeps plug-ins
        // installed on the machine out of the results.
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = node(kPluginUri);
        // The plug-in belongs to the world and must not be freed here; it is valid until TearDown
        // frees the world.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        ASSERT_NE(plugin, nullptr) << "no plug-in " << kPluginUri << " in " << Lv2Library::bundlePath();
    }

    void TearDown() override
    {
        // Nodes go before the world they were created in. GoogleTest calls TearDown even when the
        // assertion in SetUp fails, so this also cleans up then.
        for (LilvNode* n : nodes)
            lilv_node_free(n);
        lilv_world_free(world);
    }

    // A URI node, freed with the world.
    LilvNode* node(const std::string& uri)
    {
        nodes.push_back(lilv_new_uri(world, uri.c_str()));
        return nodes.back();
    }

    // Takes ownership of the list. The strings are copied out before the list is freed, because
    // the nodes belong to it; callers must not use the list afterwards.
    std::vector<std::string> uris(LilvNodes* list)
    {
        std::vector<std::string> result;
        LILV_FOREACH (nodes, i, list)
            result.emplace_back(lilv_node_as_uri(lilv_nodes_get(list, i)));
        lilv_nodes_free(list);
        return result;
    }

    const LilvPort* port(int index) { return lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(index)); }

    // The float a host reads from a port's property.
    float number(const LilvNode* value) { return lilv_node_as_float(value); }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(Description, NamesTheDistortionByEbbelund)
{
    EXPECT_TRUE(lilv_plugin_verify(plugin));
    // lilv returns the name and author as new nodes that the caller frees, while the library URI
    // below stays the plug-in's own.
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), "Morvanta");
    lilv_node_free(name);
    LilvNode* author = lilv_plugin_get_author_name(plugin);
    ASSERT_NE(author, nullptr);
    EXPECT_STREQ(lilv_node_as_string(author), "Ebbelund");
    lilv_node_free(author);
    EXPECT_TRUE(contains(uris(lilv_plugin_get_value(plugin, node(LILV_NS_RDF "type"))), LV2_CORE "DistortionPlugin"));
    // Keeps what follows the last slash, so the test doesn't depend on where the bundle was built.
    const std::string binary = lilv_node_as_uri(lilv_plugin_get_library_uri(plugin));
    EXPECT_EQ(binary.substr(binary.rfind('/') + 1), "Morvanta.so");
}

TEST_F(Description, HardRealTimeCapableInPlaceWithoutLatencyOrUi)
{
    EXPECT_TRUE(contains(uris(lilv_plugin_get_optional_features(plugin)), LV2_CORE "hardRTCapable"));
    EXPECT_TRUE(uris(lilv_plugin_get_required_features(plugin)).empty());
    // Supported features are the required and optional ones together, so this one check covers
    // both.
    EXPECT_FALSE(contains(uris(lilv_plugin_get_supported_features(plugin)), LV2_CORE "inPlaceBroken"));
    EXPECT_FALSE(lilv_plugin_has_latency(plugin));
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    EXPECT_EQ(lilv_uis_size(uis), 0u);
    lilv_uis_free(uis);
}

TEST_F(Description, TwoAudioInputsAndOutputsAfterTheControls)
{
    // The count is asserted first, so an added or missing port is reported before the lookups by
    // index.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(kNumPorts));
    struct Audio {
        int index;
        const char* symbol;
        const char* direction;
    };
    for (const Audio& a : {Audio{kInputLeft, "in_left", "InputPort"}, Audio{kInputRight, "in_right", "InputPort"},
                           Audio{kOutputLeft, "out_left", "OutputPort"},
                           Audio{kOutputRight, "out_right", "OutputPort"}}) {
        const LilvPort* p = port(a.index);
        ASSERT_NE(p, nullptr) << a.index;
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, p)), a.symbol);
        EXPECT_TRUE(lilv_port_is_a(plugin, p, node(LV2_CORE "AudioPort"))) << a.symbol;
        // The direction is a runtime string, so it can't be joined to the macro as adjacent
        // literals are.
        EXPECT_TRUE(lilv_port_is_a(plugin, p, node(std::string(LV2_CORE) + a.direction))) << a.symbol;
    }
}

TEST_F(Description, ControlPortsInTheUnitsAUserReads)
{
    for (int i = 0; i < kNumParameters; ++i) {
        const ControlFacts& facts = kControls[i];
        const LilvPort* p = port(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_TRUE(lilv_port_is_a(plugin, p, node(LV2_CORE "ControlPort"))) << facts.symbol;
        EXPECT_TRUE(lilv_port_is_a(plugin, p, node(LV2_CORE "InputPort"))) << facts.symbol;
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, p)), facts.symbol);
        LilvNode* name = lilv_port_get_name(plugin, p);
        EXPECT_STREQ(lilv_node_as_string(name), facts.name);
        lilv_node_free(name);
        const std::vector<std::string> units = uris(lilv_port_get_value(plugin, p, node(LV2_UNITS "unit")));
        // Whole lists are compared: a second unit on a port fails as surely as a wrong one, and
        // the switch must have none.
        EXPECT_EQ(units, *facts.unit ? std::vector<std::string>{facts.unit} : std::vector<std::string>{})
            << facts.symbol;
        EXPECT_EQ(lilv_port_has_property(plugin, p, node("http://lv2plug.in/ns/ext/port-props#logarithmic")),
                  facts.logarithmic)
            << facts.symbol;
        EXPECT_EQ(lilv_port_has_property(plugin, p, node(LV2_CORE "toggled")), facts.toggled) << facts.symbol;
    }
}

// The ends of each range map to the raw values of a host's 0 and 1 (for the
// switch its off, 0.25, and on), and so does anything beyond; the default is
// the VST 2.x default.
TEST_F(Description, RangesEndAtRawZeroAndOneAndDefaultsAreTheVstDefaults)
{
    for (int i = 0; i < kNumParameters; ++i) {
        const ControlFacts& facts = kControls[i];
        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port(i), &defaultValue, &minimum, &maximum);
        ASSERT_TRUE(defaultValue && minimum && maximum) << facts.symbol;
        // The numbers are read before the three nodes are freed; lilv_port_get_range gives them to
        // the caller.
        const float low = number(minimum), high = number(maximum), start = number(defaultValue);
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);

        EXPECT_NEAR(low, facts.minimum, facts.tolerance) << facts.symbol;
        EXPECT_NEAR(high, facts.maximum, facts.tolerance) << facts.symbol;
        const float lowRaw = portKind(i) == PortKind::toggle ? kToggleOff : 0.0f;
        EXPECT_TRUE(standsFor(i, low, lowRaw, Stands::exactly));
        // The next float below the minimum must still give the end's raw value, which shows that
        // the mapping clamps. For drive, a step below about -15.65 must still be raw 0.
        EXPECT_TRUE(standsFor(i, std::nextafter(low, -kInf), lowRaw, Stands::exactly));
        EXPECT_TRUE(standsFor(i, high, 1.0f, Stands::exactly));
        EXPECT_TRUE(standsFor(i, std::nextafter(high, kInf), 1.0f, Stands::exactly));
        EXPECT_TRUE(standsFor(i, start, facts.defaultRaw, facts.defaultStands));
        // Repeats the check against kParameters, so the table's own copy of the default can't
        // drift from the one the plug-in declares.
        EXPECT_TRUE(standsFor(i, start, kParameters[i].defaultValue, facts.defaultStands));
    }
}

// The presets as a host loads them (lilv_state_new_from_world): their
// labels, and the raw values their port values stand for.
TEST_F(Description, PresetsAreTheDefaultsAndTheDemosHotSetting)
{
    struct Preset {
        const char* label;
        float raw[kNumParameters];
        Stands stands[kNumParameters];
    };
    // The mark depends on the value, not just on the control: LFO depth needs Q at 0.1 but is
    // exact at 0.6.
    constexpr Stands E = Stands::exactly, Q = Stands::bySameQuantity;
    const std::map<std::string, Preset> expected = {
        {kPluginUri + std::string(":preset:default"),
         {"Default", {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 0.25f}, {E, Q, Q, Q, E, E}}},
        {kPluginUri + std::string(":preset:hot"),
         {"Hot", {0.6f, 0.1f, 0.6f, 0.1f, 0.6f, 1.0f}, {E, Q, E, Q, E, E}}},
    };
    const std::vector<std::string> presets =
        uris(lilv_plugin_get_related(plugin, node("http://lv2plug.in/ns/ext/presets#Preset")));
    ASSERT_EQ(presets.size(), expected.size());

    UridMap map;
    for (const std::string& uri : presets) {
        ASSERT_EQ(expected.count(uri), 1u) << uri;
        const Preset& want = expected.at(uri);
        // A preset's data may sit in a file of its own that loading the bundle only refers to, so
        // it must be loaded before the state is built from it.
        lilv_world_load_resource(world, node(uri));
        LilvState* state = lilv_state_new_from_world(world, map.get(), node(uri));
        ASSERT_NE(state, nullptr) << uri;
        EXPECT_STREQ(lilv_state_get_label(state), want.label);

        // lilv takes a plain function pointer, so the lambda can't capture; everything it needs
        // travels through the void pointer to this struct.
        struct Values {
            UridMap* map;
            std::map<std::string, float> bySymbol;
            int notFloat = 0;
        } values{&map, {}};
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
                auto* v = static_cast<Values*>(data);
                // Both type and size must match before the bytes are read as a float; anything
                // else is counted and reported after the loop.
                if (type == v->map->id(LV2_ATOM__Float) && size == sizeof(float))
                    v->bySymbol[symbol] = *static_cast<const float*>(value);
                else
                    ++v->notFloat;
            },
            &values);
        lilv_state_free(state);

        EXPECT_EQ(values.notFloat, 0) << uri << ": a port value that is no float";
        // With the lookup of each symbol below, the equal count means a preset sets every control
        // and no other port.
        ASSERT_EQ(values.bySymbol.size(), static_cast<std::size_t>(kNumParameters)) << uri;
        for (int i = 0; i < kNumParameters; ++i) {
            // Must come before the operator[] below, which would insert 0 for a missing symbol and
            // so hide that it was missing.
            ASSERT_EQ(values.bySymbol.count(kControls[i].symbol), 1u) << uri << " " << kControls[i].symbol;
            EXPECT_TRUE(standsFor(i, values.bySymbol[kControls[i].symbol], want.raw[i], want.stands[i])) << uri;
        }
    }
}

} // namespace
