// The Linux half of the Windows check of Morvanta.clap: runs the CLAP
// scenario on the Linux build and writes what it saw, the expectation the
// Windows host compares against; "compare" runs it again against a file.
//
//     morvanta-windows-clap-expectations Morvanta.clap write FILE
//     morvanta-windows-clap-expectations Morvanta.clap compare FILE
#include "ClapScenario.h"
#include "Observations.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[2] : "";
    if (mode != "write" && mode != "compare") {
        std::cerr << "usage: " << argv[0] << " Morvanta.clap write|compare FILE\n";
        return 2;
    }
    const Observations seen = runClapScenario(argv[1], PluginCaller::direct());
    if (seen.all().empty() || seen.all().front().name == "clap-load/entry") {
        std::cerr << argv[1] << ": no clap_entry\n";
        return 1;
    }
    if (mode == "write") {
        std::ofstream file(argv[3], std::ios::binary);
        seen.write(file);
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
    return printResults(std::cout, compare(expected, seen)) == 0 ? 0 : 1;
}
