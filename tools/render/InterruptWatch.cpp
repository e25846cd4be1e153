#include "InterruptWatch.h"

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
    sigprocmask(SIG_BLOCK, &watched, &previous);
}

InterruptWatch::~InterruptWatch() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

int InterruptWatch::pending() const
{
    sigset_t waiting;
    sigemptyset(&waiting);
    sigpending(&waiting);
    for (int signal : kSignals)
        if (sigismember(&watched, signal) == 1 && sigismember(&waiting, signal) == 1)
            return signal;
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
