// The libraries a bench run compares, one table column each: the first is
// "new"; with a comparison the second is "old" and every row also gets the
// ratio new/old from pairs of adjacent runs; peers follow.
#pragma once

#include "vst2/PluginLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace morvanta {

struct Column {
    std::string label;
    std::unique_ptr<vst2::PluginLibrary> library;
    std::string identity;
};

struct Columns {
    std::vector<Column> columns;
    bool compare = false;

    std::size_t size() const { return columns.size(); }
    const Column& operator[](std::size_t i) const { return columns[i]; }
};

} // namespace morvanta
