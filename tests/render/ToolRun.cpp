/*
 * Starts a child process with posix_spawn and collects its output in two temporary files instead
 * of pipes, so a child that prints a lot cannot stall on a full pipe while the parent waits for
 * it. The files are created before the spawn, opened as the child's standard output and error, and
 * read back and removed after waitpid returns. renderTool puts the renderer's path in front of its
 * arguments and goes the same way.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string temporaryName(const char* what)
{
    // mkstemp writes the chosen name over the X's, so the pattern has to be a writable string of
    // our own.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("morvanta-tool-") + what + ".XXXXXX")).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        throw std::runtime_error("mkstemp failed");
    // Only the name is needed from here on; the empty file stays, which is why the child's opens
    // can do without O_CREAT.
    close(descriptor);
    return pattern;
}

} // namespace

ToolRun ToolRun::run(const std::vector<std::string>& argv)
{
    const std::string outPath = temporaryName("out");
    const std::string errPath = temporaryName("err");

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The signal sets above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The child finds the end of its argument list by this null pointer.
    arguments.push_back(nullptr);

    pid_t child = 0;
    // The path is used as given, without a PATH search.
    const int spawned = posix_spawn(&child, argv.front().c_str(), &files, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        throw std::runtime_error("cannot run " + argv.front());

    int status = 0;
    waitpid(child, &status, 0);
    ToolRun result;
    // A child that exits with 3 gives exitCode 3 and signal 0; one killed by a signal keeps
    // exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

ToolRun renderTool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{MORVANTA_RENDER_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ToolRun::run(argv);
}
