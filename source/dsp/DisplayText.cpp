#include "DisplayText.h"

#include "FloatingPointMode.h"
#include "NormalizedValue.h"
#include "Parameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace morvanta {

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

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A unit after a number: none, or the parameter's label.
bool isUnit(std::string_view rest, std::string_view label)
{
    rest = trimmed(rest);
    return rest.empty() || (!label.empty() && sameWord(rest, label));
}

// The number at the start of text, as the texts write it (a sign in front
// allowed), and the text it was read from.
struct Number {
    double value;
    std::string_view text;
};

std::optional<Number> leadingNumber(std::string_view text)
{
    const bool plus = !text.empty() && text.front() == '+';
    const char* first = text.data() + (plus ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::fixed);
    if (read.ec != std::errc() || read.ptr == first || (plus && *first == '-') || !std::isfinite(value))
        return std::nullopt;
    return Number{value, text.substr(0, static_cast<std::size_t>(read.ptr - text.data()))};
}

// A display text stands for the quantities whose digits it shows, cut: from
// the value it reads up to one unit of its last digit further from zero.
// The raw value of the number given, unless one of the floats within a few
// steps of it, or of the middle of what its digits stand for, shows exactly
// the text given: then the first of those found.
float rawShowing(int index, const Number& number)
{
    const std::size_t point = number.text.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(number.text.size() - point - 1);
    const double unit = std::pow(10.0, -decimals);
    const float exact = rawOfQuantity(index, number.value);
    const float middle = rawOfQuantity(index, number.value + (number.text.front() == '-' ? -unit : unit) / 2.0);
    constexpr int kSteps = 32;
    char shown[kDisplayTextSize];
    for (float start : {exact, middle}) {
        float below = start, above = start;
        for (int step = 0; step <= kSteps; ++step) {
            for (float candidate : {below, above}) {
                if (candidate < 0.0f || candidate > 1.0f)
                    continue;
                displayText(index, candidate, shown);
                if (number.text == shown)
                    return candidate;
            }
            below = std::nextafter(below, -1.0f);
            above = std::nextafter(above, 2.0f);
        }
    }
    return exact;
}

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

std::optional<float> rawFromText(int index, const char* text)
{
    const std::string_view given = trimmed(text);
    const ParameterInfo& parameter = kParameters[index];
    if (parameter.display == Display::onOff) {
        if (sameWord(given, "OFF"))
            return kToggleOff;
        if (sameWord(given, "8X") || sameWord(given, "on"))
            return kToggleOn;
        return std::nullopt;
    }
    if (parameter.display == Display::decibels && given.starts_with("-oo"))
        return isUnit(given.substr(3), parameter.label) ? std::optional<float>(0.0f) : std::nullopt;
    const std::optional<Number> number = leadingNumber(given);
    if (!number || !isUnit(given.substr(number->text.size()), parameter.label))
        return std::nullopt;
    const ScopedFloatingPointMode mode;
    const X87StatusGuard status;
    return rawShowing(index, *number);
}

} // namespace morvanta
