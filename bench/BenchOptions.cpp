/*
 * Reads the command line in one pass from argv[1] on, filling the options as it goes and stopping
 * at the first error or at a help request. Options may therefore be partly filled when it fails.
 * Whether a library was named is only checked after the loop, so options and library can come in
 * either order.
 */
#include "BenchOptions.h"

namespace morvanta {

const char* const kUsage =
    "usage: morvanta-bench-host [--quick] [--against OLD] [--peer PEER]... NEW\n"
    "  NEW             the VST 2.x effect library to measure\n"
    "  --against OLD   another build of it, run alternately; each row gets new/old\n"
    "  --peer PEER     any other VST 2.x effect library, as a further column (repeatable)\n"
    "  --quick         fewer and shorter runs\n";

bool parseOptions(int argc, char** argv, BenchOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takesValue = argument == "--against" || argument == "--peer";
        // Checked before the branches below step over the value with ++i, which would otherwise
        // reach the end of argv.
        if (takesValue && i + 1 >= argc) {
            error = argument + " needs a library";
            return false;
        }
        // Succeeds without a library, so a caller has to look at help before it uses the library
        // path.
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return true;
        }
        if (argument == "--quick")
            options.quick = true;
        else if (argument == "--against")
            options.against = argv[++i];
        else if (argument == "--peer")
            options.peers.emplace_back(argv[++i]);
        else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
            return false;
        } else if (!options.library.empty()) {
            error = "one library to measure, not two: " + options.library + " and " + argument;
            return false;
        } else
            options.library = argument;
    }
    if (options.library.empty()) {
        error = "no library to measure";
        return false;
    }
    return true;
}

} // namespace morvanta
