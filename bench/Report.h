// The tables the bench prints, each row as soon as it is measured.
#pragma once

#include "Columns.h"
#include "InstanceMemory.h"
#include "SingleInstanceBench.h"
#include "ThreadScaling.h"

#include <cstdio>
#include <string>
#include <vector>

namespace morvanta {

class Report {
public:
    Report(std::FILE* out, const Columns& columns) : out(out), columns(columns) {}

    void header(const std::string& processor, int cpus, const Settings& settings, const std::string& load);

    void singleInstanceHeader(int pinnedCpu, double gigahertz);
    void singleInstanceRow(const RowResult& row);
    // How long silence after loud input took to turn the output subnormal.
    void settleNote(const std::vector<RowResult>& rows);
    // Block lengths against 512 frames and signals against noise, per
    // column, from the medians.
    void ratios(const std::vector<RowResult>& rows);

    void scalingHeader();
    void scalingRow(const ScalingResult& result, const ScalingResult& oneThread);

    void memory(const std::vector<MemoryResult>& results);

    void footer(const std::string& load, double seconds);

private:
    void line(const std::string& text);
    std::string groupHeader(int width) const;

    std::FILE* out;
    const Columns& columns;
};

const char* pathName(Path path);
const char* signalName(Signal signal);

} // namespace morvanta
