/*
 * Moves a scenario's observations to and from disk: one run writes the file, and a later one reads
 * it back for comparison.
 */
#include "ExpectationFile.h"

#include <fstream>
#include <iostream>

bool readExpectations(const char* path, Observations& expected, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::string("cannot read ") + path;
        return false;
    }
    return expected.read(file, error);
}

int writeOrCompareExpectations(const std::string& mode, const char* path, const Observations& seen)
{
    if (mode == "write") {
        std::ofstream file(path, std::ios::binary);
        seen.write(file);
        // Closed before the stream is tested, because buffered output may only fail when flushed;
        // a full disk then still returns 1.
        file.close();
        if (!file) {
            std::cerr << path << ": cannot write\n";
            return 1;
        }
        return 0;
    }
    Observations expected;
    std::string error;
    if (!readExpectations(path, expected, error)) {
        std::cerr << path << ": " << error << '\n';
        return 1;
    }
    return printResults(std::cout, compare(expected, seen)) == 0 ? 0 : 1;
}
