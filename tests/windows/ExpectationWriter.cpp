// The Linux half of the Windows check: runs the host scenario on the Linux
// build of the plug-in and writes what it saw, the expectation the Windows
// host compares against. "compare" runs it again and compares with a file,
// which shows that the scenario gives the same values every time.
//
//     morvanta-windows-expectations PLUGIN.so write FILE
//     morvanta-windows-expectations PLUGIN.so compare FILE
#include "ExpectationFile.h"
#include "Observations.h"
#include "Scenario.h"

#include "vst2/PluginLibrary.h"

#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[2] : "";
    if (mode != "write" && mode != "compare") {
        std::cerr << "usage: " << argv[0] << " PLUGIN.so write|compare FILE\n";
        return 2;
    }
    std::unique_ptr<vst2::PluginLibrary> library;
    try {
        library = std::make_unique<vst2::PluginLibrary>(argv[1]);
    } catch (const vst2::PluginError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    const vst2::EntryPoint entry = library->exported("main");
    if (!entry) {
        std::cerr << argv[1] << ": no entry point main\n";
        return 1;
    }

    CallGuard noGuard;
    return writeOrCompareExpectations(mode, argv[3], runScenario(entry, noGuard));
}
