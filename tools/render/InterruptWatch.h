// Holds back SIGINT, SIGTERM and SIGHUP (those the process does not ignore)
// while it lives, so that a render notices them between blocks, removes its
// temporary files and stops. Threads started while it lives hold them back
// too. When the watch ends, the signal that stopped the render is
// delivered and ends the process as it would have. SIGQUIT (Ctrl-\) is
// left alone, to stop a plug-in that hangs.
#pragma once

#include <atomic>
#include <csignal>

namespace morvanta {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal waiting to be delivered, or 0. Once one is seen, on any
    // thread, every thread sees it.
    int pending() const;

    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    sigset_t watched{};
    sigset_t previous{};
    mutable std::atomic<int> seen{0};
};

} // namespace morvanta
