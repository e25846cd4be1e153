#include "DisplayText.h"

#include "FloatingPointMode.h"
#include "Parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kTextLength = kDisplayTextSize - 1;

// Writes at most kTextLength characters of [first, last) and a terminator.
void writeCut(char* text, const char* first, const char* last)
{
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n > kTextLength)
        n = kTextLength;
    std::memcpy(text, first, n);
    text[n] = '\0';
}

void writeText(char* text, const char* literal) { writeCut(text, literal, literal + std::strlen(literal)); }

} // namespace

void decibelText(float value, char* text)
{
    if (value <= 0.0f) {
        writeText(text, "  -oo   ");
        return;
    }
    if (std::isnan(value)) {
        writeText(text, "nan");
        return;
    }
    if (std::isinf(value)) {
        writeText(text, "  +oo   ");
        return;
    }
    const ScopedFloatingPointMode mode;
    const X87StatusGuard status;
    const float logarithm = static_cast<float>(std::log10(static_cast<double>(value)));
    const float d = static_cast<float>(20.0 * static_cast<double>(logarithm));

    // 160 decimals hold the exact expansion of any float; the text keeps
    // its leading digits, cut.
    char digits[200];
    const std::to_chars_result printed =
        std::to_chars(digits, digits + sizeof digits, static_cast<double>(d), std::chars_format::fixed, 160);
    writeCut(text, digits, printed.ptr);
}

void numberText(float value, char* text)
{
    if (std::isnan(value)) {
        writeText(text, "nan");
        return;
    }
    char printed[64];
    char* const end = printed + sizeof printed;
    const char* last = std::to_chars(printed, end, static_cast<double>(value), std::chars_format::fixed, 6).ptr;
    const char* point = std::find(static_cast<const char*>(printed), last, '.');
    if (point - printed > 7) {
        // The integer part alone does not fit: exponent form, "3.40e+38".
        last = std::to_chars(printed, end, static_cast<double>(value), std::chars_format::scientific,
                             value < 0.0f ? 1 : 2).ptr;
    } else if (point - printed == 7) {
        last = point; // "1234567", not "1234567."
    }
    writeCut(text, printed, last);
}

void displayText(int index, float raw, char* text)
{
    switch (kParameters[index].display) {
    case Display::decibels:
    case Display::number: {
        // The same mode as the audio, so the text shows the value the audio uses.
        const ScopedFloatingPointMode mode;
        const X87StatusGuard status;
        const float quantity = mapped(index, raw);
        if (kParameters[index].display == Display::decibels)
            decibelText(quantity, text);
        else
            numberText(quantity, text);
        break;
    }
    case Display::onOff:
        writeText(text, oversamplingOn(raw) ? "8X" : "OFF");
        break;
    }
}
