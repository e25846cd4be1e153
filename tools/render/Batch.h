// Renders every planned file, several at once: each job takes the next
// file not yet started and renders it with instances of the effects of its
// own. The summary lines come out in the order of the inputs, whatever
// order the files finish in, with one progress bar for them all; a file
// that fails is reported and the others still complete.
#pragma once

#include "FilePlan.h"
#include "FileRender.h"

#include <vector>

namespace morvanta {

class Batch {
public:
    // jobs: how many files at once, at least 1.
    Batch(std::vector<FileJob> files, int jobs, bool progressBar);

    // The number of files that failed. Throws Interrupted, once every job
    // has stopped, when a signal stopped the render.
    int run(const RenderContext& context);

private:
    std::vector<FileJob> files;
    int jobs;
    bool progressBar;
};

} // namespace morvanta
