/*
 * Turns measured results into aligned plain-text tables and writes them line by line to the
 * stream. Each header and its row method build their text from the same field widths, so a width
 * changed in one has to change in the other. Columns follow the order of the libraries, and a
 * ratio column is added when two are compared. The per-row methods print as results come in, while
 * the notes, the ratio table and the memory table work on a whole collected vector. All text
 * passes through one output method, which trims and flushes it.
 */
#include "Report.h"

#include <cmath>
#include <cstdarg>

namespace morvanta {

namespace {

// The time one frame lasts at 44100 Hz, about 22675.7 ns: the budget that a measured cost is set
// against.
constexpr double kNanosecondsPerFrameAtRate = 1e9 / 44100.0;

// The attribute lets the compiler check the arguments against the pattern. It stands on a
// declaration of its own because GCC does not accept it in this place on a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // vsnprintf cuts longer text to 511 characters and still terminates it, so one call cannot
    // yield more than that.
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

// Pads text to exactly width characters, or cuts it to width when it is too long, so that the
// columns after it stay aligned. An odd space goes to the right: "new/old" in 14 leaves 7, split
// into 3 before and 4 after.
std::string centred(const std::string& text, int width)
{
    const int room = width - static_cast<int>(text.size());
    if (room <= 0)
        return text.substr(0, static_cast<std::size_t>(width));
    const int left = room / 2;
    return std::string(static_cast<std::size_t>(left), ' ') + text +
           std::string(static_cast<std::size_t>(room - left), ' ');
}

std::string spread(const Summary& summary) { return format("%5.1f%%", 100.0 * summary.relativeSpread()); }

// Both patterns are 8 wide, so only the precision changes at 100: 12.5 prints as 12.50 and 250 as
// 250.0.
std::string nanoseconds(double value) { return value < 100.0 ? format("%8.2f", value) : format("%8.1f", value); }

// How many times faster than real time a cost is, 6 characters wide. 5000 ns per frame gives 4.5,
// with a decimal because it is below 10; 50 ns gives 454.
std::string realTime(double nanosecondsPerFrame)
{
    const double factor = kNanosecondsPerFrameAtRate / nanosecondsPerFrame;
    return factor < 10.0 ? format("%6.1f", factor) : format("%6.0f", factor);
}

// Names of at most 4 characters, to fit the %-4s field at the end of a cell. The switch has no
// default, so compilers that check enum switches can point out an enumerator added later.
const char* outputName(OutputKind kind)
{
    switch (kind) {
    case OutputKind::normal:
        return "norm";
    case OutputKind::subnormal:
        return "sub";
    case OutputKind::zero:
        return "zero";
    }
    return "";
}

// Decides whether a row shows its output kind; for the other signals that field stays blank.
bool isSilence(Signal signal) { return signal == Signal::silenceAfterLoud || signal == Signal::longSilence; }

// One column's cell of the one-instance table: ns/frame, spread, x RT, out.
constexpr int kCellWidth = 8 + 1 + 6 + 1 + 6 + 1 + 4;
// The ratio cell: new/old and its spread.
constexpr int kRatioWidth = 7 + 1 + 6;
// 36 characters, the width of "%-11s %-18s %5s" for path, signal and block. It indents the group
// header so that the library labels stand over their cells.
constexpr int kLabelWidth = 11 + 1 + 18 + 1 + 5;

// Linear search for one measured row, or nullptr if there is none. With changeEvery left at 0 it
// matches only rows without parameter changes, so a timed-change row is not mistaken for the plain
// noise row of the same block length. The pointer refers into rows and is good only while that
// vector stays unchanged.
const RowResult* find(const std::vector<RowResult>& rows, Path path, Signal signal, int block, int changeEvery = 0)
{
    for (const RowResult& row : rows)
        if (row.path == path && row.signal == signal && row.block == block && row.changeEvery == changeEvery)
            return &row;
    return nullptr;
}

} // namespace

// "oversampled" fills the 11 characters of the path field exactly; a longer name would shift the
// rest of the row.
const char* pathName(Path path) { return path == Path::direct ? "direct" : "oversampled"; }

// "silence after loud" is the longest name and takes all 18 characters of the signal field.
const char* signalName(Signal signal)
{
    switch (signal) {
    case Signal::noise:
        return "noise";
    case Signal::music:
        return "music";
    case Signal::silenceAfterLoud:
        return "silence after loud";
    case Signal::longSilence:
        return "long silence";
    }
    return "";
}

// Writes one line without its trailing blanks, which the padded cells leave behind. For blank or
// empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so just the newline is written.
// The flush makes each row visible at once, even when the output goes to a file or a pipe.
void Report::line(const std::string& text)
{
    std::fputs(text.substr(0, text.find_last_not_of(' ') + 1).c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void Report::header(const std::string& processor, int cpus, const Settings& settings, const std::string& load)
{
    line("Morvanta bench host: VST 2.x effects driven through their entry point and processReplacing,");
    line("two channels in and out at 44100 Hz.");
    // An empty load prints neither the number nor the words that introduce it.
    line(format("Machine: %s, %d CPUs for this process%s%s", processor.c_str(), cpus,
                load.empty() ? "" : "; load average at start ", load.c_str()));
    for (std::size_t c = 0; c < columns.size(); ++c)
        line(format("  %-5s %s (%s)", columns[c].label.c_str(), columns[c].library->path().c_str(),
                    columns[c].identity.c_str()));
    line(format("Each figure is the median of %d runs of about %.0f ms, \"+-\" half their interquartile range "
                "relative to it;",
                settings.runs, settings.secondsPerRun * 1000.0));
    line(std::string("the libraries' runs alternate") + (columns.compare ? ", and new/old is the median of the "
                                                                            "ratios of adjacent runs." : "."));
}

// The upper header line: each library's label centred over its group of figures. width has to be
// the full cell width of the table it heads, without the " | " separators, which are added here.
std::string Report::groupHeader(int width) const
{
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c)
        text += " | " + centred(columns[c].label, width);
    if (columns.compare)
        text += " | " + centred("new/old", kRatioWidth);
    return text;
}

void Report::singleInstanceHeader(int pinnedCpu, double gigahertz)
{
    line("");
    line(format("One instance on one thread pinned to CPU %d (the idlest at the start), clocked at about %.1f GHz",
                pinnedCpu, gigahertz));
    line("now (a chain of dependent integer additions): ns per stereo frame, x RT = times faster than real time;");
    line("out = the last block's output in silence: sub(normal), zero or norm(al). Oversampled = parameter 5 at 1;");
    line("other effects run on their defaults, direct only.");
    line("");
    line(std::string(static_cast<std::size_t>(kLabelWidth), ' ') + groupHeader(kCellWidth));
    // These field widths repeat those of singleInstanceRow, cell by cell.
    std::string names = format("%-11s %-18s %5s", "path", "signal", "block");
    for (std::size_t c = 0; c < columns.size(); ++c)
        names += format(" | %8s %6s %6s %-4s", "ns/frame", "+-", "x RT", "out");
    if (columns.compare)
        names += format(" | %7s %6s", "ratio", "+-");
    line(names);
}

void Report::singleInstanceRow(const RowResult& row)
{
    // A timed-change row carries its interval in the signal field: noise changed every 512 frames
    // reads "noise, change/512", 17 of the 18 characters.
    const std::string signal = row.changeEvery > 0 ? format("%s, change/%d", signalName(row.signal), row.changeEvery)
                                                   : std::string(signalName(row.signal));
    std::string text = format("%-11s %-18s %5d", pathName(row.path), signal.c_str(), row.block);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto& cell = row.nanosecondsPerFrame[c];
        // A library without this path has no summary. One dash over the whole cell keeps the later
        // columns in place.
        if (!cell) {
            text += " | " + centred("-", kCellWidth);
            continue;
        }
        text += format(" | %s %s %s %-4s", nanoseconds(cell->median).c_str(), spread(*cell).c_str(),
                       realTime(cell->median).c_str(), isSilence(row.signal) ? outputName(row.output[c]) : "");
    }
    if (columns.compare)
        text += row.ratio ? format(" | %7.3f %s", row.ratio->median, spread(*row.ratio).c_str())
                          : " | " + centred("-", kRatioWidth);
    line(text);
}

// Sums up, per library and path, how long the output took to settle over all the block lengths
// measured with silence after loud input. A negative settle time stands for a run that did not
// settle within the limit.
void Report::settleNote(const std::vector<RowResult>& rows)
{
    line("");
    line("Silence after loud input: each run starts with 0.5 s of full-scale noise, then as much silence as the");
    line("output took to stay below 2^-126 (subnormal or zero) for 256 frames; only the silence after that is timed.");
    line("Long silence: 0.5 s of full-scale noise, then the long stretch of silence once, then the runs.");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (Path path : kPaths) {
            // Starting values beyond any real time, so the first settled row replaces both. high
            // still below 0 after the loop means that no row settled, which the text below relies
            // on.
            double low = 1e9, high = -1.0;
            bool never = false, any = false;
            for (const RowResult& row : rows) {
                // Rows without a measurement have to be skipped here, since measureRow gives them
                // a settle time of -1 too and they would count as not settled.
                if (row.path != path || row.signal != Signal::silenceAfterLoud || !row.nanosecondsPerFrame[c])
                    continue;
                any = true;
                const double s = row.settleSeconds[c];
                if (s < 0.0)
                    never = true;
                else {
                    low = std::min(low, s);
                    high = std::max(high, s);
                }
            }
            if (!any)
                continue;
            std::string text = format("  %-5s %-11s ", columns[c].label.c_str(), pathName(path));
            // Both parts can appear: times of 0.1, 0.3 and -1 print the range 0.100 to 0.300, then
            // "; " and the remark on the block lengths that stayed normal.
            if (high >= 0.0)
                text += format("output below 2^-126 after %.3f to %.3f s of silence", low, high);
            if (never)
                text += format("%sstill normal after %.0f s of silence at some block lengths",
                               high >= 0.0 ? "; " : "", Workload::kMaxSettleSeconds);
            line(text);
        }
    }
}

// Derives relative costs from rows already measured, so it has to run after them. Rows that are
// missing are left out.
void Report::ratios(const std::vector<RowResult>& rows)
{
    line("");
    line("Per-frame cost against the 512-frame block (on noise), against noise (at 512 frames), and with parameter 0");
    line("changed every 16 or 64 frames against once a block (the same ramp of values), from the medians:");
    line("");
    std::string names = format("%-11s %-29s", "path", "");
    for (std::size_t c = 0; c < columns.size(); ++c)
        names += format(" | %7s", columns[c].label.c_str());
    line(names);
    for (Path path : kPaths) {
        // Plain noise at 512 frames is the denominator for the block and signal comparisons.
        // Without it the whole path is skipped, including the parameter-change lines.
        const RowResult* reference = find(rows, path, Signal::noise, 512);
        if (!reference)
            continue;
        // Prints one line of row over base, per library; without a base the noise reference is
        // used. A null row prints nothing, so the results of find can be passed in unchecked.
        const auto emit = [&](const std::string& label, const RowResult* row, const RowResult* base = nullptr) {
            if (!base)
                base = reference;
            if (!row)
                return;
            std::string text = format("%-11s %-29s", pathName(path), label.c_str());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const auto& a = row->nanosecondsPerFrame[c];
                const auto& b = base->nanosecondsPerFrame[c];
                // Above 1 means dearer than the base: 12 ns against 10 ns gives 1.20. A dash
                // appears if either side lacks a figure.
                text += a && b ? format(" | %7.2f", a->median / b->median) : format(" | %7s", "-");
            }
            line(text);
        };
        for (int block : kBlockLengths)
            if (block != 512)
                emit(format("block %d / block 512", block), find(rows, path, Signal::noise, block));
        for (Signal signal : kSignals)
            if (signal != Signal::noise)
                emit(std::string(signalName(signal)) + " / noise", find(rows, path, signal, 512));
        // Against one change a block: the same ramp of values (the cost
        // depends on them), with no split.
        const RowResult* unsplit = find(rows, path, Signal::noise, kChangeBlock, kChangeBlock);
        // The reference interval is skipped, as it would be compared with itself. The check of
        // unsplit matters because emit would take a null base as the plain noise row and print a
        // ratio that its label does not describe.
        for (int every : kChangeIntervals)
            if (every != kChangeBlock && unsplit)
                emit(format("change every %d / every %d", every, kChangeBlock),
                     find(rows, path, Signal::noise, kChangeBlock, every), unsplit);
    }
}

void Report::scalingHeader()
{
    line("");
    line("N instances on N threads, each pinned to one of the N idlest CPUs just before the row, noise in blocks");
    line(format("of %d: ns per stereo frame of one instance (the mean over the instances), and vs 1 = the throughput",
                kScalingBlock));
    line("of one instance against the figure on one thread.");
    line("");
    // 22 characters for cost, spread and "vs 1"; scalingRow repeats this sum for its dashes.
    constexpr int width = 8 + 1 + 6 + 1 + 6;
    line(std::string(11 + 1 + 7, ' ') + groupHeader(width));
    std::string names = format("%-11s %7s", "path", "threads");
    for (std::size_t c = 0; c < columns.size(); ++c)
        names += format(" | %8s %6s %6s", "ns/frame", "+-", "vs 1");
    if (columns.compare)
        names += format(" | %7s %6s", "ratio", "+-");
    line(names);
}

// Prints one thread count against the one-thread result, which should be of the same path and the
// same columns.
void Report::scalingRow(const ScalingResult& result, const ScalingResult& oneThread)
{
    constexpr int width = 8 + 1 + 6 + 1 + 6;
    std::string text = format("%-11s %7d", pathName(result.path), result.threads);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto& cell = result.nanosecondsPerFrame[c];
        const auto& one = oneThread.nanosecondsPerFrame[c];
        if (!cell || !one) {
            text += " | " + centred("-", width);
            continue;
        }
        // The old cost over the new, so a drop in throughput shows below 1: 20 ns alone and 25 ns
        // beside others give 0.80.
        text += format(" | %s %s %6.2f", nanoseconds(cell->median).c_str(), spread(*cell).c_str(),
                       one->median / cell->median);
    }
    if (columns.compare)
        text += result.ratio ? format(" | %7.3f %s", result.ratio->median, spread(*result.ratio).c_str())
                             : " | " + centred("-", kRatioWidth);
    line(text);
}

// Prints results with one entry per library, in column order, since the cells are not labelled
// themselves.
void Report::memory(const std::vector<MemoryResult>& results)
{
    line("");
    line("Memory one more instance takes: heap = the blocks the effect allocates from the entry point to a block");
    line("processed on each path, counted by the bench's interposed malloc (usable size of each block); resident =");
    line(format("growth of the resident set over %d such instances, per instance.", kInstances));
    line("");
    std::string names = format("%-34s", "");
    for (std::size_t c = 0; c < columns.size(); ++c)
        names += format(" | %12s", columns[c].label.c_str());
    if (columns.compare)
        names += format(" | %7s", "new/old");
    line(names);

    // 8 digits and " KiB" make 12 characters, the width of the %12s and %12ld cells.
    const auto kib = [](double bytes) { return format("%8.1f KiB", bytes / 1024.0); };
    // The four lines grow side by side in one pass over the results, and are printed once they are
    // complete.
    std::string heap = format("%-34s", "heap, bytes");
    std::string blocks = format("%-34s", "heap, blocks");
    std::string left = format("%-34s", "heap blocks left after effClose");
    std::string resident = format("%-34s", "resident set, bytes");
    for (const MemoryResult& result : results) {
        heap += result.heapCounted ? " | " + kib(static_cast<double>(result.heapBytes)) : format(" | %12s", "n/a");
        blocks += result.heapCounted ? format(" | %12ld", result.heapBlocks) : format(" | %12s", "n/a");
        left += result.heapCounted ? format(" | %12ld", result.leftAfterClose) : format(" | %12s", "n/a");
        resident += result.residentMeasured ? " | " + kib(result.residentBytesPerInstance) : format(" | %12s", "n/a");
    }
    // The ratios are the first library's figure over the second's. Each needs a divisor above 0;
    // otherwise the line simply ends without a ratio.
    if (columns.compare && results.size() > 1) {
        if (results[0].heapCounted && results[1].heapBytes > 0)
            heap += format(" | %7.3f",
                           static_cast<double>(results[0].heapBytes) / static_cast<double>(results[1].heapBytes));
        if (results[0].residentMeasured && results[1].residentBytesPerInstance > 0.0)
            resident += format(" | %7.3f", results[0].residentBytesPerInstance / results[1].residentBytesPerInstance);
    }
    line(heap);
    line(blocks);
    line(left);
    line(resident);
    // Explains the "n/a" cells, judged by the first library alone.
    if (!results.empty() && !results[0].heapCounted)
        line("(no heap count: this build's runtime owns malloc, or the system has no interposable malloc)");
}

// The closing line, with the load left out when it is empty, as in the header.
void Report::footer(const std::string& load, double seconds)
{
    line("");
    line(format("Took %.0f s%s%s.", seconds, load.empty() ? "" : "; load average at the end ", load.c_str()));
}

} // namespace morvanta
