// The median of repeated measurements and their interquartile range.
#pragma once

#include <algorithm>
#include <vector>

namespace morvanta {

struct Summary {
    double median = 0.0;
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;

    // Half the interquartile range relative to the median: the "±" of a
    // table cell.
    double relativeSpread() const { return median > 0.0 ? (upperQuartile - lowerQuartile) / 2.0 / median : 0.0; }
};

// Quantiles interpolated linearly between the sorted values; values must
// not be empty.
inline Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto quantile = [&values](double q) {
        const double position = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        const double fraction = position - static_cast<double>(below);
        return values[below] + (values[above] - values[below]) * fraction;
    };
    return {quantile(0.5), quantile(0.25), quantile(0.75)};
}

} // namespace morvanta
