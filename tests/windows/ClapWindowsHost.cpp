// The Windows half of the check of Morvanta.clap, cross-compiled and run
// under Wine: loads the file as a Windows host does (LoadLibrary,
// GetProcAddress("clap_entry"), through hosting/clap), runs the CLAP
// scenario with every call into the plug-in made in the floating-point mode
// it is told to, and compares what it saw with the expectations the Linux
// build wrote. It also checks that the plug-in gives the host its mode back
// and raises no x87 exception the host's mode unmasks; the 32-bit host can
// make every call with the stack 4, 8 or 12 bytes off a 16-byte boundary.
//
//     morvanta-windows-clap-host Morvanta.clap EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "ClapScenario.h"
#include "HostModeCalls.h"
#include "Observations.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    HostModeOptions options;
    Observations expected;
    if (const int status = startHost(argc, argv, "Morvanta.clap", "clap-expectations", options, expected))
        return status;
    HostModeCalls calls(options);
    const Observations seen = runClapScenario(argv[1], calls);
    int failed = calls.report(std::cout, "clap-host");
    failed += printResults(std::cout, compare(expected, seen));
    return failed == 0 ? 0 : 1;
}
