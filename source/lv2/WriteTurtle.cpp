// morvanta-lv2-turtle: writes the bundle's description from the parameter
// table at build time, so that it cannot drift from the code.
//
//   morvanta-lv2-turtle BUNDLE-DIR BINARY-NAME
//       writes manifest.ttl, Morvanta.ttl and presets.ttl into BUNDLE-DIR
//   morvanta-lv2-turtle --port-values INDEX=RAW...
//       prints "INDEX SYMBOL VALUE" for each: the port value that stands for
//       the raw value (see PortDescription.h)
//
// Every number written is checked first: the range ends map to raw 0 and 1,
// and each default and preset value maps back to its raw value, or where no
// 32-bit port value does, to one with the same working quantity. Numbers
// are written as decimals with nine significant digits, which any decimal
// reader turns back into the same float.
#include "FactoryPresets.h"
#include "PortDescription.h"
#include "plugin/PortMapping.h"
#include "dsp/NormalizedValue.h"
#include "Ports.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace morvanta;

#ifndef MORVANTA_LV2_MINOR_VERSION
#error "MORVANTA_LV2_MINOR_VERSION and MORVANTA_LV2_MICRO_VERSION come from the build"
#endif

namespace {

// This goes between quotes into a Turtle literal without escaping, so it must hold no quote,
// backslash or line break.
const char* const kDescription =
    "A stereo distortion whose bias follows the input's envelope and moves with a slow LFO, then a soft "
    "saturator, DC removal and output gain, with an optional four times oversampled path.";

// The value is printed, marked as a decimal and parsed back before it is used. 20 prints as "20"
// and becomes "20.0"; the float nearest 0.6 prints as "0.600000024" and stays as it is. NaN is
// refused by the last test, since it never equals itself.
std::string number(float value)
{
    char text[32];
    // The longest nine-digit form of a float has 15 characters, as in "-1.40129846e-45", so the
    // buffer cannot run out. to_chars writes no terminating null, which is why the string is built
    // up to printed.ptr.
    const std::to_chars_result printed =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9);
    std::string result(text, printed.ptr);
    // A decimal, never an integer literal: hosts read preset values by type.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    // strtod reads the decimal point of the current locale. The tool sets none, so the C locale's
    // point holds.
    if (static_cast<float>(std::strtod(result.c_str(), nullptr)) != value)
        throw std::runtime_error("cannot write " + result + " so that it reads back as the same float");
    return result;
}

// The manifest and the presets file both take the name from here, so that they speak of the same
// preset.
std::string presetUri(const FactoryPreset& preset) { return std::string(kPluginUri) + ":preset:" + preset.id; }

// The port value for raw, checked; stands for a default or a preset value.
float checkedPortValue(int index, float raw, const char* what)
{
    const std::optional<float> value = portValueFor(index, raw);
    if (!value)
        throw std::runtime_error(std::string("no port value of ") + kParameters[index].name + " stands for the " +
                                 what + " raw value " + number(raw));
    return *value;
}

// portRange gives up after a limited number of steps without saying so; mapping both ends back
// here is what catches that.
PortRange checkedRange(int index)
{
    const PortRange range = portRange(index);
    // The raw values a host's 0 and 1 give: 0 and 1, the switch's off and on.
    if (rawFromPortValue(index, range.minimum) != rawFromNormalized(index, 0.0) ||
        rawFromPortValue(index, range.maximum) != rawFromNormalized(index, 1.0))
        throw std::runtime_error(std::string("the range ends of ") + kParameters[index].name +
                                 " do not map to the raw values of 0 and 1");
    return range;
}

// Prefixes hold only within one Turtle file, so each of the three files begins with this text.
const char* const kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                              "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                              "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                              "\n"
                              "# Written by morvanta-lv2-turtle from the parameter table.\n\n";

// A host reads the manifest first to learn what the bundle holds, and follows rdfs:seeAlso for the
// rest, so the names given there must be those writeBundle uses. The binary's name is written as a
// relative URI: it is looked up beside the manifest and must hold no character that a URI forbids,
// such as a blank.
std::string manifest(const std::string& binary)
{
    std::ostringstream out;
    out << kPrefixes;
    out << "<" << kPluginUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << binary
        << "> ;\n\trdfs:seeAlso <Morvanta.ttl> .\n";
    // Presets are listed here as well as in their own file, because hosts discover them through
    // the manifest.
    for (const FactoryPreset& preset : kFactoryPresets)
        out << "\n<" << presetUri(preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri
            << "> ;\n\trdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

// Writes one port as a blank node, without a separator or a closing point; description adds those.
// Both checked values are computed before any text goes out.
void controlPort(std::ostream& out, int index)
{
    const PortRange range = checkedRange(index);
    const float defaultValue = checkedPortValue(index, kParameters[index].defaultValue, "default");
    out << "[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol \"" << portSymbol(index) << "\" ;\n"
        << "\t\tlv2:name \"" << kParameters[index].name << "\" ;\n"
        << "\t\tlv2:default " << number(defaultValue) << " ;\n"
        << "\t\tlv2:minimum " << number(range.minimum) << " ;\n"
        << "\t\tlv2:maximum " << number(range.maximum);
    // Each optional property writes the semicolon that ends the line before it, so whichever line
    // comes last has none after it.
    if (portKind(index) == PortKind::toggle)
        out << " ;\n\t\tlv2:portProperty lv2:toggled";
    if (isLogarithmic(index))
        out << " ;\n\t\tlv2:portProperty pprops:logarithmic";
    if (const std::string unit = portUnit(index); !unit.empty())
        out << " ;\n\t\tunits:unit " << unit;
    out << "\n\t]";
}

struct AudioPort {
    PortIndex index;
    const char* symbol;
    const char* name;
    bool input;
    bool left;
};

// The indices come from the enum that the plug-in's connect decodes, so the description and the
// binary agree on which buffer is which. Hosts know a port by its symbol, so changing one breaks
// settings and connections saved under it.
constexpr AudioPort kAudioPorts[] = {
    {kInputLeft, "in_left", "Left In", true, true},
    {kInputRight, "in_right", "Right In", true, false},
    {kOutputLeft, "out_left", "Left Out", false, true},
    {kOutputRight, "out_right", "Right Out", false, false},
};

// The two group names must match the #in and #out groups that description defines; a host uses
// them and the designation to pair left with right.
void audioPort(std::ostream& out, const AudioPort& port)
{
    out << "[\n\t\ta lv2:" << (port.input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "\t\tlv2:index " << port.index << " ;\n"
        << "\t\tlv2:symbol \"" << port.symbol << "\" ;\n"
        << "\t\tlv2:name \"" << port.name << "\" ;\n"
        << "\t\tpg:group <" << kPluginUri << (port.input ? "#in" : "#out") << "> ;\n"
        << "\t\tlv2:designation pg:" << (port.left ? "left" : "right") << "\n\t]";
}

// Builds the full description: the two port groups first, then the plug-in, whose port list runs
// through the control ports in table order and on to the audio ports. This is the order of the
// port indices, which LV2 wants from 0 up without gaps.
std::string description()
{
    std::ostringstream out;
    out << kPrefixes;
    out << "<" << kPluginUri << "#in>\n\ta pg:InputGroup , pg:StereoGroup ;\n\tlv2:symbol \"in\" ;\n"
        << "\trdfs:label \"Input\" .\n\n";
    out << "<" << kPluginUri << "#out>\n\ta pg:OutputGroup , pg:StereoGroup ;\n\tlv2:symbol \"out\" ;\n"
        << "\trdfs:label \"Output\" .\n\n";
    out << "<" << kPluginUri << ">\n"
        << "\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
        << "\tdoap:name \"" << kPluginName << "\" ;\n"
        // lilv, and so most hosts, take the maker's name from here.
        << "\tdoap:maintainer [\n\t\tfoaf:name \"" << kPluginMaker << "\"\n\t] ;\n"
        << "\trdfs:comment \"" << kDescription << "\" ;\n"
        << "\tlv2:minorVersion " << MORVANTA_LV2_MINOR_VERSION << " ;\n"
        << "\tlv2:microVersion " << MORVANTA_LV2_MICRO_VERSION << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable ;\n"
        << "\tpg:mainInput <" << kPluginUri << "#in> ;\n"
        << "\tpg:mainOutput <" << kPluginUri << "#out> ;\n"
        << "\tlv2:port ";
    // Empty before the first port only. The second loop carries it on, so the audio ports continue
    // the same list, and a single point after both loops ends the whole statement.
    const char* separator = "";
    for (int i = 0; i < kNumParameters; ++i) {
        out << separator;
        controlPort(out, i);
        separator = " , ";
    }
    for (const AudioPort& port : kAudioPorts) {
        out << separator;
        audioPort(out, port);
    }
    out << " .\n";
    return out.str();
}

// A preset names its ports by symbol and not by index. The symbols come from portSymbol, as in
// description, so the two files cannot disagree.
std::string presets()
{
    std::ostringstream out;
    out << kPrefixes;
    const char* separator = "";
    for (const FactoryPreset& preset : kFactoryPresets) {
        out << separator << "<" << presetUri(preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri
            << "> ;\n\trdfs:label \"" << preset.label << "\" ;\n\tlv2:port ";
        const char* portSeparator = "";
        for (int i = 0; i < kNumParameters; ++i) {
            // The host puts this number into the port as it is, so the table's raw value is first
            // turned into the port's own scale, such as decibels.
            out << portSeparator << "[\n\t\tlv2:symbol \"" << portSymbol(i) << "\" ;\n\t\tpset:value "
                << number(checkedPortValue(i, preset.raw[i], preset.label)) << "\n\t]";
            portSeparator = " , ";
        }
        out << " .\n";
        separator = "\n";
    }
    return out.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps each line end a single byte on Windows too, so the bundle has the same
    // bytes on each platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing writes out what is still buffered. Without it a full disk could go unnoticed, since
    // the state is tested before the destructor would close the file.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

int writeBundle(const std::string& directory, const std::string& binary)
{
    // Everything is built, and so checked, before the first file is written.
    const std::string files[3][2] = {
        {"manifest.ttl", manifest(binary)}, {"Morvanta.ttl", description()}, {"presets.ttl", presets()}};
    // The directory must exist already, as opening a file does not create it. The first file that
    // fails ends the loop with an exception, and those written before it stay.
    for (const auto& file : files)
        writeFile(directory + "/" + file[0], file[1]);
    return 0;
}

// Settings start at argument 2, after the option itself. Each is printed as soon as it is checked,
// so the lines before a bad setting have already gone out.
int printPortValues(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        const std::string setting = argv[i];
        const std::size_t equals = setting.find('=');
        // from_chars stores nothing when it fails, so "=0.5" or an index too large for int leaves
        // -1 here, and the range test refuses it.
        int index = -1;
        float raw = 0.0f;
        const char* const end = setting.data() + setting.size();
        // The test for a missing '=' must come first, because the others use its position.
        // from_chars stops at the first character it cannot use, so comparing its end pointer
        // refuses trailing text: "2=0.5x" stops at the x.
        const bool parsed = equals != std::string::npos &&
                            std::from_chars(setting.data(), setting.data() + equals, index).ptr ==
                                setting.data() + equals &&
                            std::from_chars(setting.data() + equals + 1, end, raw).ptr == end;
        if (!parsed || index < 0 || index >= kNumParameters)
            throw std::runtime_error("want INDEX=RAW with an index from 0 to 5, not " + setting);
        std::printf("%d %s %s\n", index, portSymbol(index).c_str(), number(checkedPortValue(index, raw, "given")).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Tested before the count, since "--port-values 2=0.5" also gives argc 3 and would pass
        // for a directory and a binary name.
        if (argc >= 2 && std::string(argv[1]) == "--port-values")
            return printPortValues(argc, argv);
        if (argc == 3)
            return writeBundle(argv[1], argv[2]);
        std::fprintf(stderr, "usage: morvanta-lv2-turtle BUNDLE-DIR BINARY-NAME\n"
                             "       morvanta-lv2-turtle --port-values INDEX=RAW...\n");
        return 2;
    } catch (const std::exception& e) {
        // Failed checks and failed writes both arrive here as exceptions. Status 1 lets the build
        // stop on them, while 2 is kept for a wrong command line.
        std::fprintf(stderr, "morvanta-lv2-turtle: %s\n", e.what());
        return 1;
    }
}
