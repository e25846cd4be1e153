// The expectation files of the Windows check: the Linux build writes what
// its scenario saw, and the Windows hosts read it back to compare.
#pragma once

#include "Observations.h"

#include <string>

// Reads path into expected; false, with error saying why, when the file
// cannot be read or is not such a file.
bool readExpectations(const char* path, Observations& expected, std::string& error);

// The expectation writers' two modes: "write" puts seen in path, "compare"
// reads path and prints the comparison with seen. Returns the exit status:
// 0 on success, 1 on a difference or a file that cannot be written or read.
int writeOrCompareExpectations(const std::string& mode, const char* path, const Observations& seen);
