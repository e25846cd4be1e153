// The Windows half of the VST3 check, cross-compiled and run under Wine:
// loads the bundle's module for this architecture as a Windows host does
// (LoadLibrary, InitDll, GetPluginFactory), runs the scenario with every call
// into the module made in the floating-point mode it is told to, and
// compares what it saw with the expectations the Linux build wrote. It also
// checks that the module gives the host its mode back and raises no x87
// exception the host's mode unmasks; the 32-bit host can make every call
// with the stack 4, 8 or 12 bytes off a 16-byte boundary.
//
//     morvanta-vst3-windows-host BUNDLE.vst3 EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "HostModeCalls.h"
#include "Vst3Scenario.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    HostModeOptions options;
    Observations expected;
    if (const int status = startHost(argc, argv, "BUNDLE.vst3", "expectations", options, expected))
        return status;
    HostModeCalls calls(options);
    int failed = 0;
    {
        const Vst3Module module(argv[1]);
        failed += printCheck(std::cout, "vst3-load", module.loaded(),
                             module.loaded() ? Vst3Module::binaryPath(argv[1]) : module.error());
        if (module.loaded()) {
            const Observations seen = runVst3Scenario(module, calls);
            failed += calls.report(std::cout, "vst3-host");
            failed += printResults(std::cout, compare(expected, seen));
        }
    }
    return failed == 0 ? 0 : 1;
}
