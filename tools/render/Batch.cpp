/*
 * Renders a list of files on several threads while the calling thread prints results and draws the
 * progress bar. Workers take indices from a shared counter and put each result in the slot of that
 * index; the caller walks the slots from the front, which gives the lines their order. One mutex
 * guards both the counter and the slots. A signal keeps workers from taking further files, and
 * run() throws only after joining them.
 */
#include "Batch.h"

#include "InputFile.h"
#include "InterruptWatch.h"
#include "Progress.h"
#include "ProgressBar.h"
#include "RenderError.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace morvanta {

namespace {

// An interrupted file has succeeded false and an empty line, so signal has to be looked at before
// succeeded.
struct Outcome {
    bool succeeded = false;
    std::string line; // the summary, or the error
    int signal = 0;   // the signal that stopped it
};

// Turns exceptions into values, because one that left a worker's thread function would end the
// whole process through std::terminate.
Outcome attempt(const FileJob& job, const RenderContext& context)
{
    try {
        return {true, renderFile(job, context), 0};
    } catch (const Interrupted& stop) {
        return {false, "", stop.signal};
    } catch (const std::exception& error) {
        return {false, error.what(), 0};
    }
}

} // namespace

// A jobs value of 0 or less becomes 1. With no worker at all, run() would wait forever for the
// first outcome.
Batch::Batch(std::vector<FileJob> files, int jobs, bool progressBar)
    : files(std::move(files)), jobs(std::max(jobs, 1)), progressBar(progressBar)
{
}

int Batch::run(const RenderContext& shared)
{
    Progress progress;
    // A copy, so that the pointer to this call's progress does not end up in the caller's context.
    RenderContext context = shared;
    context.progress = &progress;
    // The bar's total, from the headers; a file that cannot be read adds
    // nothing and fails when its turn comes.
    for (const FileJob& job : files) {
        try {
            const InputFile input(job.input);
            progress.expect(input.frames(), input.sampleRate());
        } catch (const RenderError&) {
        }
    }

    std::mutex mutex;
    std::condition_variable finished;
    // An empty slot means the file is not finished. The vector has its full size from the start
    // and never reallocates.
    std::vector<std::optional<Outcome>> outcomes(files.size());
    std::size_t next = 0;
    const auto work = [&] {
        for (;;) {
            std::size_t index;
            {
                // Test and increment happen under one lock, so no two workers get the same index.
                // The lock ends before the render, which lets files render in parallel.
                const std::lock_guard<std::mutex> lock(mutex);
                if (next == files.size() || context.interrupts->pending())
                    return;
                index = next++;
            }
            Outcome outcome = attempt(files[index], context);
            progress.fileFinished();
            const std::lock_guard<std::mutex> lock(mutex);
            outcomes[index] = std::move(outcome);
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // No more threads than files: 8 jobs and 3 files start 3.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(jobs), files.size());
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back(work);

    ProgressBar bar(progressBar, static_cast<int>(files.size()));
    int failures = 0;
    int signal = 0;
    std::size_t reported = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (reported < files.size()) {
            // Wakes for a finished file or after 100 ms, whichever is first. A notification sent
            // while the lock was released for the bar is not lost for good, as the slots are read
            // again each time round.
            finished.wait_for(lock, std::chrono::milliseconds(100));
            // Stops at the first empty slot: if files 1 and 2 finish before file 0, nothing is
            // printed until 0 is in, and then all three follow.
            for (; reported < files.size() && outcomes[reported]; ++reported) {
                const Outcome& outcome = *outcomes[reported];
                if (outcome.signal) {
                    // An interrupted file gets no line and does not count as a failure.
                    signal = outcome.signal;
                    continue;
                }
                bar.clear();
                if (outcome.succeeded) {
                    std::cout << outcome.line << std::endl;
                } else {
                    std::cerr << "morvanta-render: " << outcome.line << std::endl;
                    ++failures;
                }
            }
            // Once stopped, no job takes another file: those taken are all
            // there is to wait for.
            if (reported == next && reported < files.size() && context.interrupts->pending())
                break;
            // Drawing happens without the lock, so workers can store outcomes meanwhile.
            lock.unlock();
            bar.update(progress);
            lock.lock();
        }
    }
    // The workers use this function's locals, and destroying a joinable std::thread calls
    // std::terminate, so the join comes before both the throw and the return.
    for (std::thread& thread : threads)
        thread.join();
    // pending() covers a signal that no outcome carries, such as one that came between two files.
    if (const int stop = signal ? signal : context.interrupts->pending())
        throw Interrupted(stop);
    return failures;
}

} // namespace morvanta
