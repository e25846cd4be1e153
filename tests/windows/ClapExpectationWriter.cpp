// The Linux half of the Windows check of Morvanta.clap: runs the CLAP
// scenario on the Linux build and writes what it saw, the expectation the
// Windows host compares against; "compare" runs it again against a file.
//
//     morvanta-windows-clap-expectations Morvanta.clap write FILE
//     morvanta-windows-clap-expectations Morvanta.clap compare FILE
#include "ClapScenario.h"
#include "ExpectationFile.h"
#include "Observations.h"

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
    return writeOrCompareExpectations(mode, argv[3], seen);
}
