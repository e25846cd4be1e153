// The Linux half of the VST3 Windows check: runs the scenario on the Linux
// bundle and writes what it saw, the expectation the Windows host compares
// against; "compare" runs it again and compares with a file.
//
//     morvanta-vst3-expectations BUNDLE.vst3 write|compare FILE
#include "Vst3Scenario.h"

#include <fstream>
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
    Vst3CallGuard noGuard;
    if (mode == "write") {
        std::ofstream file(argv[3], std::ios::binary);
        runVst3Scenario(module, noGuard).write(file);
        file.close();
        if (!file) {
            std::cerr << argv[3] << ": cannot write\n";
            return 1;
        }
        return 0;
    }
    std::ifstream file(argv[3], std::ios::binary);
    Observations expected;
    std::string error;
    if (!file || !expected.read(file, error)) {
        std::cerr << argv[3] << ": " << (file ? error : "cannot read") << '\n';
        return 1;
    }
    return printResults(std::cout, compare(expected, runVst3Scenario(module, noGuard))) == 0 ? 0 : 1;
}
