// Holds back SIGINT, SIGTERM and SIGHUP (those the process does not ignore)
// while it lives, so that a render notices them between blocks, removes its
// temporary file and stops. When the watch ends, a signal still pending is
// delivered and ends the process as it would have. SIGQUIT (Ctrl-\) is left
// alone, to stop a plug-in that hangs.
#pragma once

#include <csignal>

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal waiting to be delivered, or 0.
    int pending() const;

    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    sigset_t watched{};
    sigset_t previous{};
};
