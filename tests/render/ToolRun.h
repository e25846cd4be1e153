// Runs a program to the end and keeps what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1; // when it exited
    int signal = 0;    // when a signal ended it
    std::string out;
    std::string err;

    // argv[0] is the program's path. Standard input is /dev/null; SIGINT
    // has its default action in the child, whatever the test runner set.
    static ToolRun run(const std::vector<std::string>& argv);
};

// The renderer with these arguments.
ToolRun renderTool(const std::vector<std::string>& arguments);
