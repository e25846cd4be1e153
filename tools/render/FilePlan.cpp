/*
 * Turns the options into pairs of input and output, or throws before returning any. Without an
 * output directory there is one pair as given; with one, each output name is derived from its
 * input and compared both with the outputs already planned and with the identity of every input.
 * It only queries the file system and creates nothing.
 */
#include "FilePlan.h"

#include "OutputFormat.h"
#include "Paths.h"
#include "RenderError.h"
#include "RenderOptions.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace morvanta {

namespace fs = std::filesystem;

namespace {

// A file's identity: the same through any link.
using FileId = std::pair<dev_t, ino_t>;

// Returns false and leaves id alone when stat fails, as it does for an output that does not exist
// yet.
bool identify(const std::string& path, FileId& id)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    id = {status.st_dev, status.st_ino};
    return true;
}

} // namespace

std::vector<FileJob> planFiles(const RenderOptions& options)
{
    if (options.outputDir.empty()) {
        const FileJob job{options.inputs.front(), options.output};
        // Called only for the exception it throws on an unknown extension; the result is dropped.
        OutputFormat::forPath(job.output);
        if (sameFile(job.input, job.output))
            throw UsageError(job.output + " is the input file; name another OUTPUT");
        return {job};
    }

    std::error_code error;
    if (!fs::is_directory(options.outputDir, error))
        throw RenderError("--output-dir " + options.outputDir + ": " +
                          (fs::exists(options.outputDir, error) ? "not a directory" : "no such directory"));
    // Gathered before the outputs are planned, so that an output falling on an input later in the
    // list is caught too.
    std::map<FileId, std::string> inputs;
    for (const std::string& input : options.inputs)
        if (FileId id; identify(input, id))
            inputs.emplace(id, input);

    std::vector<FileJob> jobs;
    std::map<std::string, std::string> written; // output path, the input that makes it
    for (const std::string& input : options.inputs) {
        const fs::path in(input);
        const std::string extension = options.format.empty() ? in.extension().string() : "." + options.format;
        if (!OutputFormat::knows(extension))
            throw UsageError(input + ": this tool does not write " +
                             (extension.empty() ? std::string("files without an extension") : extension + " files") +
                             "; name a format with --format");
        // The stem loses only the last extension: "take.1.wav" with format flac becomes
        // "take.1.flac".
        const std::string output = (fs::path(options.outputDir) / in.stem()).string() + extension;
        // Resolves links in the part that exists and normalises the rest, so two spellings of one
        // path give one key. If that fails, the path as built is the key.
        const std::string key = fs::weakly_canonical(output, error).string();
        // emplace keeps an existing entry, so at->second is the earlier input. The same input
        // given twice ends here as well.
        if (const auto [at, added] = written.emplace(error ? output : key, input); !added)
            throw UsageError(at->second + " and " + input + " would both be written to " + output);
        if (FileId id; identify(output, id) && inputs.count(id))
            throw UsageError(output + " is the input file " + inputs[id] + "; choose another --output-dir or --format");
        jobs.push_back({input, output});
    }
    return jobs;
}

} // namespace morvanta
