/*
 * Parses a preset from front to back through a bounds-checked cursor and throws PresetError at the
 * first thing that does not hold. The header comes first, and its kind decides whether a single
 * program body, a bank chunk or a run of complete program records follows. Each record in a bank
 * gets a cursor of its own, and the outer cursor then moves past what that one consumed. The input
 * bytes are only borrowed, while the result holds copies.
 */
#include "PresetReader.h"

#include "vst2/AEffect.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace morvanta {

namespace {

constexpr std::int32_t kChunkMagic = fourCharCode('C', 'c', 'n', 'K');
constexpr std::int32_t kProgramValues = fourCharCode('F', 'x', 'C', 'k');
constexpr std::int32_t kProgramChunk = fourCharCode('F', 'P', 'C', 'h');
constexpr std::int32_t kBankPrograms = fourCharCode('F', 'x', 'B', 'k');
constexpr std::int32_t kBankChunk = fourCharCode('F', 'B', 'C', 'h');
constexpr std::size_t kNameBytes = 28;
constexpr std::size_t kBankReserved = 128;

// The fields of a file in order, each read only when the file holds it
// whole; what runs short names the field.
class Fields {
public:
    // The prefix goes in front of each message, so that an error inside a bank names its program.
    // Byte positions in messages count from data, which for such a program is the start of its own
    // record.
    Fields(const std::uint8_t* data, std::size_t size, std::string prefix)
        : data(data), size(size), prefix(std::move(prefix))
    {
    }

    std::size_t offset() const { return at; }
    // Cannot wrap below zero, because at moves only in take, and only after the check there.
    std::size_t remaining() const { return size - at; }

    [[noreturn]] void fail(const std::string& why) const { throw PresetError(prefix + why); }

    const std::uint8_t* take(std::uint64_t count, const char* field)
    {
        // Compared with what is left rather than as a sum with at, which a huge count could wrap
        // past the end.
        if (count > remaining())
            fail("the file ends inside " + std::string(field) + " (" + std::to_string(count) +
                 " bytes at byte " + std::to_string(at) + ", " + std::to_string(remaining()) + " left)");
        const std::uint8_t* bytes = data + at;
        at += count;
        return bytes;
    }

    std::int32_t integer(const char* field)
    {
        const std::uint8_t* b = take(4, field);
        // Each byte is widened to unsigned before its shift; promoted to int instead, a first byte
        // of 0x80 or more would not fit when shifted by 24. The bytes 00 00 00 48 give 72.
        return static_cast<std::int32_t>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                     (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]});
    }

    // A count or size: not negative.
    std::size_t count(const char* field)
    {
        const std::int32_t value = integer(field);
        if (value < 0)
            fail(std::string(field) + " is negative (" + std::to_string(value) + ")");
        return static_cast<std::size_t>(value);
    }

    std::vector<std::uint8_t> bytes(std::size_t count, const char* field)
    {
        // Taken before the vector is made, so a corrupt count ends in an error and not in a huge
        // allocation.
        const std::uint8_t* start = take(count, field);
        return std::vector<std::uint8_t>(start, start + count);
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::string prefix;
};

struct Header {
    std::int32_t kind;
    std::int32_t version;
    std::int32_t effectId;
    std::int32_t effectVersion;
};

// 'CcnK', the byte size, the kind and the three fields every record has.
Header readHeader(Fields& fields)
{
    const std::size_t start = fields.offset();
    const std::int32_t magic = fields.integer("the file magic");
    if (magic != kChunkMagic)
        fields.fail("not a VST preset (it starts with " + fourCharText(magic) + ", not 'CcnK')");
    // Counts the bytes after this field. A program file of six values has 80 bytes (24 of header,
    // 4 of count, 28 of name, 24 of values) and gives 72 here.
    const std::size_t byteSize = fields.count("the byte size");
    // What the header says follows it must be there.
    if (byteSize > fields.remaining())
        fields.fail("the header gives " + std::to_string(byteSize) + " bytes after byte " +
                    std::to_string(start + 8) + ", but only " + std::to_string(fields.remaining()) + " follow");
    Header header{};
    header.kind = fields.integer("the preset kind");
    if (header.kind != kProgramValues && header.kind != kProgramChunk && header.kind != kBankPrograms &&
        header.kind != kBankChunk)
        fields.fail("unknown preset kind " + fourCharText(header.kind) +
                    " (a program is 'FxCk' or 'FPCh', a bank 'FxBk' or 'FBCh')");
    header.version = fields.integer("the format version");
    if (header.version < 1 || header.version > 2)
        fields.fail("format version " + std::to_string(header.version) + " is not 1 or 2");
    header.effectId = fields.integer("the effect ID");
    header.effectVersion = fields.integer("the effect version");
    return header;
}

// Reads what follows a program's header. The callers have limited kind to the two program kinds,
// so whatever is not a chunk is read as values. For a chunk the parameter count is read but not
// kept, and values stays empty.
PresetProgram readProgramBody(Fields& fields, std::int32_t kind)
{
    PresetProgram program;
    const std::size_t values = fields.count("the parameter count");
    const std::uint8_t* name = fields.take(kNameBytes, "the program name");
    // A name that fills all 28 bytes has no terminator; the bound stops the search there and takes
    // it whole.
    program.name.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), kNameBytes));
    if (kind == kProgramChunk) {
        const std::size_t size = fields.count("the chunk size");
        program.chunk = fields.bytes(size, "the chunk");
        return program;
    }
    // The product is made in 64 bits, since four times a large count does not fit in 32. Taking
    // the bytes before the resize keeps the memory asked for in proportion to the file.
    const std::uint8_t* bytes = fields.take(std::uint64_t{4} * values, "the parameter values");
    program.values.resize(values);
    for (std::size_t i = 0; i < values; ++i) {
        const std::uint8_t* b = bytes + 4 * i;
        const std::uint32_t bits = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                   (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
        // The bits are kept as they are, so a NaN or an infinity comes through; a caller that
        // needs finite values has to test for them.
        program.values[i] = std::bit_cast<float>(bits);
    }
    return program;
}

} // namespace

std::string fourCharText(std::int32_t code)
{
    const auto bits = static_cast<std::uint32_t>(code);
    std::string text;
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((bits >> shift) & 0xFF);
        // Works whether char is signed or not: a byte of 0x80 or more is negative and fails the
        // first test, or is large and fails the second.
        printable = printable && c >= 0x20 && c < 0x7F;
        text += c;
    }
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(bits));
    return printable ? "'" + text + "'" : std::string(number);
}

Preset parsePreset(const std::uint8_t* data, std::size_t size)
{
    Fields fields(data, size, "");
    const Header header = readHeader(fields);
    Preset preset;
    preset.formatVersion = header.version;
    preset.effectId = header.effectId;
    preset.effectVersion = header.effectVersion;

    if (header.kind == kProgramValues || header.kind == kProgramChunk) {
        preset.programs.push_back(readProgramBody(fields, header.kind));
        return preset;
    }

    preset.bank = true;
    const std::size_t programs = fields.count("the program count");
    // In version 2 the current program takes the first 4 of the 128 reserved bytes. Both branches
    // advance by 128, so what follows starts at byte 156 either way, and version 1 leaves the
    // current program at 0.
    if (header.version == 2) {
        preset.currentProgram = fields.integer("the current program");
        fields.take(kBankReserved - 4, "the reserved bytes");
    } else {
        fields.take(kBankReserved, "the reserved bytes");
    }
    if (header.kind == kBankChunk) {
        const std::size_t chunkSize = fields.count("the chunk size");
        preset.bankChunk = fields.bytes(chunkSize, "the chunk");
        return preset;
    }
    // Each program is at least a header and a name: a count the file
    // cannot hold is caught before anything is made for it.
    constexpr std::size_t kSmallestProgram = 28 + kNameBytes;
    // The 28 in the smallest program is the 24-byte header plus the parameter count, which makes
    // 56 with the name. Dividing avoids a product that could overflow: 100 bytes left allow one
    // program, so a count of 2 is refused.
    if (programs > fields.remaining() / kSmallestProgram)
        fields.fail(std::to_string(programs) + (programs == 1 ? " program" : " programs") + " cannot fit in the " +
                    std::to_string(fields.remaining()) + " bytes that follow");
    for (std::size_t index = 0; index < programs; ++index) {
        const std::size_t start = fields.offset();
        // A record's length is known only once its body is read, so this cursor is given the rest
        // of the file. It starts at 0, so its final offset is that length.
        Fields program(data + start, size - start, "program " + std::to_string(index) + ": ");
        const Header inner = readHeader(program);
        if (inner.kind != kProgramValues && inner.kind != kProgramChunk)
            program.fail("a bank holds programs, not " + fourCharText(inner.kind));
        if (inner.effectId != header.effectId)
            program.fail("for effect " + fourCharText(inner.effectId) + ", but the bank is for " +
                         fourCharText(header.effectId));
        preset.programs.push_back(readProgramBody(program, inner.kind));
        fields.take(program.offset(), "the programs");
    }
    // The negative case is tested first, so the cast sees only values it keeps. With three
    // programs, 0 to 2 pass; an empty bank has no upper bound to apply.
    if (preset.currentProgram < 0 || (programs > 0 && static_cast<std::size_t>(preset.currentProgram) >= programs))
        fields.fail("the current program is " + std::to_string(preset.currentProgram) + ", but the bank holds " +
                    std::to_string(programs));
    return preset;
}

} // namespace morvanta
