#include "InterruptWatch.h"

#include <pthread.h>

namespace morvanta {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

InterruptWatch::InterruptWatch()
{
    sigemptyset(&watched);
    for (int signal : kSignals) {
        // An ignored signal stays ignored (nohup, background jobs): held
        // back, it would be kept pending and read as a request to stop.
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        if (action.sa_handler != SIG_IGN)
            sigaddset(&watched, signal);
    }
    pthread_sigmask(SIG_BLOCK, &watched, &previous);
}

InterruptWatch::~InterruptWatch()
{
    // A signal sent to the process is delivered here. One raised on a
    // thread that has ended went with it, so it is raised again.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (const int signal = seen.load())
        raise(signal);
}

int InterruptWatch::pending() const
{
    if (const int signal = seen.load(std::memory_order_relaxed))
        return signal;
    sigset_t waiting;
    sigemptyset(&waiting);
    sigpending(&waiting);
    for (int signal : kSignals) {
        if (sigismember(&watched, signal) == 1 && sigismember(&waiting, signal) == 1) {
            seen.store(signal);
            return signal;
        }
    }
    return 0;
}

const char* InterruptWatch::name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace morvanta
