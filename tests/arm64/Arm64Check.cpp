// The check of a build for another processor against the x86-64 build: the
// host scenario of the Windows check (the worked examples, block lengths, a
// random stream, the texts, the bad inputs), the stream table and the text
// table, all through the VST 2.x library's entry point, and the LV2 stream
// table through the LV2 bundle's descriptor.
//
//     morvanta-arm64-check PLUGIN.so LV2-BINARY write FILE
//     morvanta-arm64-check PLUGIN.so LV2-BINARY compare FILE [--host-mode HEX]
//
// LV2-BINARY is the binary in the bundle (Morvanta.lv2/Morvanta.so).
// "write" runs on the x86-64 build and writes what it saw, the expectation.
// "compare" runs the same calls on the build at hand (under qemu-aarch64 for
// an ARM one) and compares; with --host-mode every call into the effect is
// made with the processor's floating-point control register (the FPCR on
// 64-bit ARM, the MXCSR on x86) set to HEX, and the check also asks that the
// effect gives that mode back. Prints a "pass:" or "FAIL:" line per check and
// exits 1 when any failed.
//
// One difference between the processors is known and allowed: which NaN an
// operation gives. An invalid operation (0 times infinity, infinity minus
// infinity) gives x86's default NaN, 0xffc00000, where ARM's is 0x7fc00000,
// and where two NaNs meet, SSE2 passes on the first operand and ARM a
// signalling one before a quiet one. Away from x86 the comparison takes a
// single value's NaN for a NaN with the same payload, whatever their signs,
// and the streams' digests take every NaN as one value (so a NaN must still
// come out where the other build has one); every other result must have the
// same bits.
#include "Lv2Table.h"
#include "Observations.h"
#include "Scenario.h"
#include "StreamTable.h"

#include "support/HostFloatingPointMode.h"
#include "vst2/PluginLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string hex(unsigned long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

// Sets the host's mode for every call into the effect and gives the
// program's own back between calls, so that the material is made in the
// same mode on every run; counts the calls after which the mode was another
// (status flags aside).
class HostModeGuard : public CallGuard {
public:
    explicit HostModeGuard(host_fp::Word mode) : mode(mode) {}

    void before() override
    {
        own = host_fp::read();
        host_fp::write(mode);
        host = host_fp::read();
    }

    void after() override
    {
        const host_fp::Word now = host_fp::read();
        host_fp::write(own);
        ++calls;
        if (host_fp::control(now) != host_fp::control(host) && changed++ == 0)
            example = hex(host) + " became " + hex(now);
    }

    int report(std::ostream& out) const
    {
        const std::string of = " of " + std::to_string(calls) + " calls";
        return printCheck(out, "host-mode-kept", changed == 0,
                          changed == 0 ? hex(host) + " after all" + of
                                       : std::to_string(changed) + of + " changed it: " + example);
    }

private:
    host_fp::Word mode, own = 0, host = 0;
    long calls = 0, changed = 0;
    std::string example;
};

Observations observe(vst2::EntryPoint entry, const char* lv2Binary, CallGuard& guard)
{
    Observations seen = runScenario(entry, guard);
    runStreamTable(entry, guard, seen);
    runTextTable(entry, guard, seen);
    if (!runLv2StreamTable(lv2Binary, guard, seen))
        seen.add("lv2-descriptor/found", "no");
    return seen;
}

#if !defined(__x86_64__) && !defined(__i386__)
// Two float values written as bits (0x%08x) that are NaNs with the same
// payload.
bool nanOfEitherSign(const std::string& expected, const std::string& actual)
{
    if (expected.size() != 10 || actual.size() != 10)
        return false;
    const auto bits = [](const std::string& value) { return std::strtoul(value.c_str(), nullptr, 16); };
    const unsigned long e = bits(expected), a = bits(actual);
    const auto isNaN = [](unsigned long x) { return (x & 0x7F800000ul) == 0x7F800000ul && (x & 0x007FFFFFul) != 0; };
    return isNaN(e) && isNaN(a) && (e & 0x7FFFFFFFul) == (a & 0x7FFFFFFFul);
}
#endif

Equivalence knownDifferences()
{
#if defined(__x86_64__) || defined(__i386__)
    return {};
#else
    return nanOfEitherSign;
#endif
}

int usage(const char* program)
{
    std::cerr << "usage: " << program << " PLUGIN.so LV2-BINARY write FILE\n"
              << "       " << program << " PLUGIN.so LV2-BINARY compare FILE [--host-mode HEX]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 5 ? argv[3] : "";
    const bool withHostMode = argc == 7 && std::string(argv[5]) == "--host-mode";
    if (!((mode == "write" && argc == 5) || (mode == "compare" && (argc == 5 || withHostMode))))
        return usage(argv[0]);
    const char* const lv2Binary = argv[2];
    const char* const file = argv[4];

    std::unique_ptr<vst2::PluginLibrary> library;
    try {
        library = std::make_unique<vst2::PluginLibrary>(argv[1]);
    } catch (const vst2::PluginError& error) {
        printCheck(std::cout, "library", false, error.what());
        return 1;
    }
    const vst2::EntryPoint entry = library->exported("main");
    if (!entry || entry != library->exported("VSTPluginMain")) {
        printCheck(std::cout, "entry-points", false, std::string(argv[1]) + ": no main, or not VSTPluginMain");
        return 1;
    }

    if (mode == "write") {
        CallGuard noGuard;
        std::ofstream written(file, std::ios::binary);
        observe(entry, lv2Binary, noGuard).write(written);
        written.close();
        if (!written) {
            std::cerr << file << ": cannot write\n";
            return 1;
        }
        return 0;
    }

    std::ifstream read(file, std::ios::binary);
    Observations expected;
    std::string error;
    if (!read || !expected.read(read, error)) {
        printCheck(std::cout, "expectations", false, read ? error : std::string("cannot read ") + file);
        return 1;
    }
    int failed = 0;
    std::vector<CheckResult> results;
    if (withHostMode) {
        HostModeGuard guard(static_cast<host_fp::Word>(std::strtoull(argv[6], nullptr, 16)));
        results = compare(expected, observe(entry, lv2Binary, guard), knownDifferences());
        failed += guard.report(std::cout);
    } else {
        CallGuard noGuard;
        results = compare(expected, observe(entry, lv2Binary, noGuard), knownDifferences());
    }
    failed += printResults(std::cout, results);
    return failed == 0 ? 0 : 1;
}
