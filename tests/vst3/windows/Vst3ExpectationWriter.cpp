// The Linux half of the VST3 Windows check: runs the scenario on the Linux
// bundle and writes what it saw, the expectation the Windows host compares
// against; "compare" runs it again and compares with a file.
//
//     morvanta-vst3-expectations BUNDLE.vst3 write|compare FILE
#include "ExpectationFile.h"
#include "Vst3Scenario.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[2] : "";
    if (mode != "write" && mode != "compare") {
        std::cerr << "usage: " << argv[0] << " BUNDLE.vst3 write|compare FILE\n";
        return 2;
    }
    const Vst3Module module(argv[1]);
    if (!module.loaded()) {
        std::cerr << argv[1] << ": " << module.error() << '\n';
        return 1;
    }
    return writeOrCompareExpectations(mode, argv[3], runVst3Scenario(module, PluginCaller::direct()));
}
