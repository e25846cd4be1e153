// The Windows half of the check, cross-compiled and run under Wine: loads
// Morvanta.dll as a Windows host does (LoadLibrary, GetProcAddress("main"),
// through hosting/vst2), runs the host scenario with every call into the
// effect made in the floating-point mode it is told to, and compares what
// it saw with the expectations the Linux build wrote. It also checks that
// the effect gives the host its floating-point mode back and raises no x87
// exception that the host's mode unmasks. The 32-bit host can also make
// every call with the stack 4, 8 or 12 bytes away from a 16-byte boundary.
//
//     morvanta-windows-host PLUGIN.dll EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "HostModeCalls.h"
#include "Observations.h"
#include "Scenario.h"

#include "vst2/PluginLibrary.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

// Every call of the scenario in the host's mode.
class HostModeGuard : public CallGuard {
public:
    explicit HostModeGuard(HostModeCalls& calls) : calls(calls) {}
    void before() override { calls.enter(); }
    void invoke(void (*call)(void*), void* context) override { calls.invoke(call, context); }
    void after() override { calls.leave(); }

private:
    HostModeCalls& calls;
};

} // namespace

int main(int argc, char** argv)
{
    HostModeOptions options;
    Observations expected;
    if (const int status = startHost(argc, argv, "PLUGIN.dll", "expectations", options, expected))
        return status;
    std::unique_ptr<vst2::PluginLibrary> library;
    try {
        library = std::make_unique<vst2::PluginLibrary>(argv[1]);
    } catch (const vst2::PluginError& error) {
        printCheck(std::cout, "load", false, error.what());
        return 1;
    }
    int failed = printCheck(std::cout, "load", true, argv[1]);
    const vst2::EntryPoint legacyMain = library->exported("main");
    const vst2::EntryPoint pluginMain = library->exported("VSTPluginMain");
    failed += printCheck(std::cout, "entry-points", legacyMain && legacyMain == pluginMain,
                         "GetProcAddress gives one function for \"main\" and \"VSTPluginMain\"");
    if (legacyMain) {
        HostModeCalls calls(options);
        HostModeGuard guard(calls);
        const Observations seen = runScenario(legacyMain, guard);
        failed += calls.report(std::cout, "host");
        failed += printResults(std::cout, compare(expected, seen));
    }
    return failed == 0 ? 0 : 1;
}
