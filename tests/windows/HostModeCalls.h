// The Windows test hosts' side of every call into a plug-in under Wine: the
// floating-point mode a Windows host may leave behind (an x87 control word,
// an MXCSR) put in place for the call, on the 32-bit host also a stack 4, 8
// or 12 bytes off a 16-byte boundary, and afterwards a count of the calls
// after which the plug-in had left another mode (the MXCSR status flags
// aside). Between calls the program has its own mode back, so that the test
// material is made the same on every run. Windows only.
#pragma once

#include "PluginCaller.h"

#include <iosfwd>
#include <string>

struct HostModeOptions {
    long x87 = -1; // control word, or -1 to leave it
    long mxcsr = -1;
    long misalign = -1; // bytes, 32-bit only
};

class Observations;

// How every Windows test host starts: the command line
// "HOST FILE EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]"
// (hexadecimal values, the misalignment in decimal) read into options, the
// expectations into expected, and from then on an exception nobody handles
// (a floating-point trap in the plug-in, say) ends the run as a failed check
// rather than with Wine's crash report. fileName names FILE in the usage
// line, expectationsCheck the check that fails when the expectations cannot
// be read. Returns 0 to go on, otherwise the exit status.
int startHost(int argc, char** argv, const char* fileName, const char* expectationsCheck, HostModeOptions& options,
              Observations& expected);

// A PluginCaller, for the hosts that speak through one (VST3, CLAP).
class HostModeCalls : public PluginCaller {
public:
    explicit HostModeCalls(const HostModeOptions& options) : options(options) {}

    // Puts the host's mode in place.
    void enter();
    // Makes the call, on the stack the options say.
    void invoke(void (*function)(void*), void* context) const;
    // Raises an exception left pending that the host's mode unmasks, notes
    // the mode the call left and gives the program its own back.
    void leave();

    void call(void (*function)(void*), void* context) override
    {
        enter();
        invoke(function, context);
        leave();
    }

    // The checks prefix-x87-mode-kept and prefix-mxcsr-kept; the number
    // that failed.
    int report(std::ostream& out, const std::string& prefix) const;

private:
    HostModeOptions options;
    unsigned short ownX87 = 0, hostX87 = 0;
    unsigned ownMxcsr = 0, hostMxcsr = 0;
    int calls = 0, x87Changed = 0, mxcsrChanged = 0;
    std::string x87Example, mxcsrExample;
};
