// morvanta-render --list: the plug-in's identity and parameters as the
// plug-in itself reports them.
#include "ToolRun.h"
#include "vst2/HostedEffect.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>

namespace {

// Keeps blank lines inside the text, which the Morvanta test needs to find the end of the identity
// block. A final newline adds no extra empty entry, so the size is the number of lines printed.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

// Runs of spaces count as one gap, so column widths drop out and an empty cell leaves no word: a
// row with index 2, name Twin, no label, 0 and 0.00 gives four words.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

// The full layout, once, on a plug-in whose every answer is known: one
// parameter reports no texts at all.
TEST(List, ShowsIdentityAndParameterTable)
{
    const ToolRun run = renderTool({"--plugin", TEST_EFFECT_GAIN_PATH, "--list", "--set", "right=0.25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compared as one string, so column widths and the absence of trailing spaces are part of what
    // is tested. The ID is the four characters' codes in order: T 54, s 73, t 74, G 47.
    EXPECT_EQ(run.out, "Plug-in     " TEST_EFFECT_GAIN_PATH "\n"
                       "Product     Test Gain\n"
                       "Vendor      Morvanta tests\n"
                       "Effect\n"
                       "Version     3, vendor version 7\n"
                       "Unique ID   'TstG' (0x54737447)\n"
                       "Inputs      2\n"
                       "Outputs     2\n"
                       "Flags       16 (CanReplacing)\n"
                       "Programs    1\n"
                       "Parameters  5\n"
                       "\n"
                       "#  Name   Label  Raw   Display\n"
                       "0  Left   x      1     1.00\n"
                       "1  Right  x      0.25  0.25\n"
                       "2  Twin          0     0.00\n"
                       "3  Twin          0     0.00\n"
                       "4                0.5\n");
    EXPECT_EQ(run.err, "");
}

// The buffer starts zeroed, so an opcode for which the plug-in writes nothing gives an empty
// string.
std::string text(const vst2::HostedEffect& effect, VstInt32 opcode, VstInt32 index = 0)
{
    char buffer[512] = {};
    effect.dispatch(opcode, index, 0, buffer);
    return buffer;
}

std::string shortest(float value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Morvanta's answers, whatever texts it gives: each row holds what the
// plug-in reports in this process for that parameter.
TEST(List, MorvantaAsItReportsItself)
{
    const ToolRun run = renderTool({"--plugin", MORVANTA_PLUGIN_PATH, "--list", "--set", "1=0.625"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> output = lines(run.out);

    const vst2::PluginLibrary library(MORVANTA_PLUGIN_PATH);
    vst2::HostedEffect effect(library);
    effect.dispatch(effOpen);
    // Must match the --set above, or the Raw and Display cells of parameter 1 differ. 0.625 is
    // exact in binary, so parsing it loses nothing.
    effect.setParameter(1, 0.625f);

    std::map<std::string, std::string> identity;
    for (const std::string& line : output) {
        if (line.empty())
            break;
        // The key ends at the first double space, so the single space in "Unique ID" stays in the
        // key. A line with no such gap becomes a key with an empty value.
        const std::size_t gap = line.find("  ");
        identity[line.substr(0, gap)] = gap == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', gap));
    }
    EXPECT_EQ(identity["Plug-in"], MORVANTA_PLUGIN_PATH);
    EXPECT_EQ(identity["Product"], text(effect, effGetProductString));
    EXPECT_EQ(identity["Vendor"], text(effect, effGetVendorString));
    EXPECT_EQ(identity["Unique ID"], "'MRVN' (0x4D52564E)");
    EXPECT_EQ(identity["Inputs"], "2");
    EXPECT_EQ(identity["Outputs"], "2");
    EXPECT_EQ(identity["Flags"], "24 (CanMono CanReplacing)");
    EXPECT_EQ(identity["Programs"], "1");
    EXPECT_EQ(identity["Parameters"], "6");

    const std::vector<std::string> columns{"#", "Name", "Label", "Raw", "Display"};
    const auto header = std::find_if(output.begin(), output.end(),
                                     [&](const std::string& line) { return words(line) == columns; }) -
                        output.begin();
    // One header and six rows must end the output. With no header found, header equals
    // output.size() and this assertion fails, so the row lookups below are not reached.
    ASSERT_EQ(output.size(), static_cast<std::size_t>(header) + 1 + 6) << run.out;
    for (int index = 0; index < 6; ++index) {
        std::vector<std::string> expected{std::to_string(index)};
        // Same order as the columns. Splitting the fields into words treats empty texts and texts
        // with spaces as words() treats the printed row.
        for (const std::string& field :
             {text(effect, effGetParamName, index), text(effect, effGetParamLabel, index),
              shortest(effect.getParameter(index)), text(effect, effGetParamDisplay, index)})
            for (const std::string& word : words(field))
                expected.push_back(word);
        EXPECT_EQ(words(output[header + 1 + index]), expected) << index;
    }
}

} // namespace
