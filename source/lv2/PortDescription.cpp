/*
 * Works out what the port descriptions say by going both ways between raw values and port values.
 * portValueAt takes a raw value through the curve, and rawFromPortValue brings a port value back.
 * Rounding to a float can spoil that round trip, so portRange and portValueFor start at the
 * curve's value and try its neighbouring floats.
 */
#include "PortDescription.h"

#include "plugin/PortMapping.h"
#include "Ports.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

namespace morvanta {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How far the searches go, in steps of one float.
constexpr int kSearchSteps = 64;

bool sameWorkingQuantity(int index, float a, float b)
{
    if (portKind(index) == PortKind::toggle)
        return oversamplingOn(a) == oversamplingOn(b);
    return mapped(index, a) == mapped(index, b);
}

} // namespace

float portValueAt(int index, float raw)
{
    switch (portKind(index)) {
    case PortKind::decibels:
        return static_cast<float>(20.0 * std::log10(static_cast<double>(mapped(index, raw))));
    case PortKind::factor:
        return mapped(index, raw);
    case PortKind::toggle:
        break;
    }
    return oversamplingOn(raw) ? 1.0f : 0.0f;
}

bool mapsExactly(int index, float portValue, float raw) { return rawFromPortValue(index, portValue) == raw; }

PortRange portRange(int index)
{
    if (portKind(index) == PortKind::toggle)
        return {0.0f, 1.0f};
    // The curve's own end if it maps to the raw value, else the nearest
    // float beyond it that does.
    auto end = [index](float raw, float outward) {
        // rawFromPortValue limits its result to 0 to 1, so a value slightly outside the curve can
        // still map to exactly 0 or 1. If no step succeeds, the last value tried is returned
        // unproven, and the caller has to check it.
        float value = portValueAt(index, raw);
        for (int i = 0; i < kSearchSteps && !mapsExactly(index, value, raw); ++i)
            value = std::nextafter(value, outward);
        return value;
    };
    return {end(0.0f, -kInfinity), end(1.0f, kInfinity)};
}

std::optional<float> portValueFor(int index, float raw)
{
    const float start = portValueAt(index, raw);
    std::optional<float> sameQuantity;
    float below = start, above = start;
    // Step 0 tries the start itself, and each later step one float further on both sides, the
    // lower first. An exact match therefore returns as soon as the nearest one is reached.
    for (int step = 0; step <= kSearchSteps; ++step) {
        for (float candidate : {below, above}) {
            if (mapsExactly(index, candidate, raw))
                return candidate;
            // Only the first such candidate is kept, which is the nearest. The search goes on,
            // because an exact match further out is still preferred.
            if (!sameQuantity && sameWorkingQuantity(index, rawFromPortValue(index, candidate), raw))
                sameQuantity = candidate;
        }
        below = std::nextafter(below, -kInfinity);
        above = std::nextafter(above, kInfinity);
    }
    return sameQuantity;
}

std::string portSymbol(int index)
{
    const std::string name = kParameters[index].name;
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::string symbol;
    // In "LFORate" the F and the O are each followed by a capital and stay in the run, while the R
    // has a small letter after it and starts a word. The bound on i + 1 keeps a run of capitals at
    // the end of a name whole.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A word starts at a capital after a small letter, or at the last
        // capital of a run that a small letter follows ("LFO|Rate").
        const bool wordStart =
            i > 0 && upper(c) &&
            (lower(name[i - 1]) || (upper(name[i - 1]) && i + 1 < name.size() && lower(name[i + 1])));
        if (wordStart)
            symbol += '_';
        symbol += upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return symbol;
}

std::string portUnit(int index)
{
    const std::string label = kParameters[index].label;
    if (label == "dB")
        return "units:db";
    if (label == "Hz")
        return "units:hz";
    if (label == "-")
        return "units:coef";
    return "";
}

bool isLogarithmic(int index) { return portKind(index) == PortKind::factor; }

} // namespace morvanta
