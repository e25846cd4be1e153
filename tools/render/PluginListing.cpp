/*
 * Writes a text description of each effect in a chain: a block of keys and values from its record
 * and strings, then a table of its parameters. The effects are only queried, through const
 * references. All rows of a table are collected before the first is written, because the column
 * widths depend on every cell.
 */
#include "PluginListing.h"

#include "EffectChain.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace morvanta {

namespace {

// One unprintable byte is enough to leave out the quoted code: an ID of 1 is listed as 0x00000001
// alone.
std::string uniqueIdText(VstInt32 id)
{
    const auto bits = static_cast<std::uint32_t>(id);
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8)
        code += static_cast<char>((bits >> shift) & 0xFF);
    const bool printable = std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    char number[40];
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(bits));
    return printable ? "'" + code + "' (" + number + ")" : std::string(number);
}

void appendWord(std::string& text, const char* word)
{
    if (!text.empty())
        text += ' ';
    text += word;
}

std::string flagsText(VstInt32 flags)
{
    struct Flag {
        VstInt32 bit;
        const char* name;
    };
    constexpr Flag kFlags[] = {
        {effFlagsHasEditor, "HasEditor"},         {effFlagsCanMono, "CanMono"},
        {effFlagsCanReplacing, "CanReplacing"},   {effFlagsProgramChunks, "ProgramChunks"},
        {effFlagsIsSynth, "IsSynth"},             {effFlagsNoSoundInStop, "NoSoundInStop"},
        {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
    };
    std::string names;
    // Starts with all the flags and loses each bit that has a name, so what remains is unknown to
    // the table and is shown in hex instead of being dropped. An editor flag together with an
    // unlisted bit 0x40 reads "HasEditor 0x40".
    VstInt32 rest = flags;
    for (const Flag& flag : kFlags) {
        if (flags & flag.bit) {
            appendWord(names, flag.name);
            rest &= ~flag.bit;
        }
    }
    if (rest != 0) {
        char unknown[16];
        std::snprintf(unknown, sizeof unknown, "0x%X", static_cast<unsigned>(rest));
        appendWord(names, unknown);
    }
    return std::to_string(flags) + " (" + (names.empty() ? "none" : names) + ")";
}

// The shortest text that reads back as the same float, so that a value
// listed here can be given to --set unchanged.
std::string rawText(float value)
{
    // 32 characters hold the shortest form of any float, so the conversion cannot run out of room.
    // to_chars writes no terminating zero, which is why the string is built from two pointers.
    // 0.1f gives "0.1".
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// Text wider than the column is returned whole; without the comparison the unsigned subtraction
// would wrap to an enormous length.
std::string padded(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

void printEffect(const EffectInstance& effect, std::ostream& out)
{
    const AEffect& record = effect.record();
    const std::pair<const char*, std::string> identity[] = {
        {"Plug-in", effect.libraryPath()},
        {"Product", effect.productString()},
        {"Vendor", effect.vendorString()},
        {"Effect", effect.effectName()},
        {"Version", std::to_string(record.version) + ", vendor version " + std::to_string(effect.vendorVersion())},
        {"Unique ID", uniqueIdText(record.uniqueID)},
        {"Inputs", std::to_string(record.numInputs)},
        {"Outputs", std::to_string(record.numOutputs)},
        {"Flags", flagsText(record.flags)},
        {"Programs", std::to_string(record.numPrograms)},
        {"Parameters", std::to_string(record.numParams)},
    };
    for (const auto& [key, value] : identity) {
        // The longest key has 10 characters, so a width of 12 leaves at least two spaces before
        // the value.
        std::string line = padded(key, 12) + value;
        // Removes the padding left when a value is empty. For a line of spaces alone, npos + 1 is
        // 0 and the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }

    using Row = std::array<std::string, 5>;
    // The headings are the first row, so they count towards the widths and the table prints even
    // when there are no parameters.
    std::vector<Row> rows{{"#", "Name", "Label", "Raw", "Display"}};
    for (int index = 0; index < record.numParams; ++index)
        rows.push_back({std::to_string(index), effect.parameterName(index), effect.parameterLabel(index),
                        rawText(effect.parameter(index)), effect.parameterDisplay(index)});
    std::array<std::size_t, 5> widths{};
    for (const Row& row : rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());

    out << '\n';
    for (const Row& row : rows) {
        // Aligns the index to the right: with 12 parameters the column is 2 wide and 9 is printed
        // as " 9". The subtraction cannot wrap, since widths[0] is the largest size in that
        // column.
        std::string line = std::string(widths[0] - row[0].size(), ' ') + row[0];
        for (std::size_t column = 1; column < row.size(); ++column)
            line += "  " + padded(row[column], widths[column]);
        // The last column is padded like the others, so its trailing spaces are cut here.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

} // namespace

void printListing(const EffectChain& chain, std::ostream& out)
{
    for (std::size_t position = 0; position < chain.size(); ++position) {
        // A single effect gets no heading. With more, positions are shown from 1, as the "N:" of
        // the options counts them, and a blank line separates the effects.
        if (chain.size() > 1)
            out << (position > 0 ? "\n" : "") << "Chain       " << position + 1 << " of " << chain.size() << '\n';
        printEffect(chain[position], out);
    }
}

} // namespace morvanta
