/*
 * Wraps a call into the plug-in between two floating-point modes, the program's own and the one
 * given on the command line. enter saves the program's mode and installs the other, invoke makes
 * the call, and leave records what the call left behind before restoring the saved mode. The three
 * must run in that order, since leave relies on the values enter stored. startHost prepares the
 * run before any call is made, and report turns the counts into two checks.
 */
#include "HostModeCalls.h"

#include "ExpectationFile.h"
#include "Observations.h"
#if defined(__i386__)
#include "MisalignedCall.h"
#endif

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

unsigned short x87ControlWord()
{
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// Raises an x87 exception that is pending and unmasked in the current mode,
// as the host's next floating-point instruction would.
void raisePendingX87Exception() { __asm__ volatile("fwait"); }

// Ends the run from inside the filter, so the failed check is printed and flushed here;
// ExitProcess does not return to main, where the results would otherwise be printed.
LONG WINAPI reportUnhandled(EXCEPTION_POINTERS* exception)
{
    char detail[96];
    std::snprintf(detail, sizeof detail, "exception 0x%08lx at %p",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                  exception->ExceptionRecord->ExceptionAddress);
    printCheck(std::cout, "no-unhandled-exception", false, detail);
    std::cout.flush();
    ExitProcess(1);
}

std::string hex(unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", value);
    return buffer;
}

// Reads the options from argv[first] on; false on anything else.
bool parseOptions(int argc, char** argv, int first, HostModeOptions& options)
{
    // Options come in pairs of flag and value: with first at 3, an argc of 3 means no options, 5
    // means one, and 4 is refused as a flag without its value.
    if (argc < first || (argc - first) % 2 != 0)
        return false;
    for (int i = first; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // The base depends on the flag, so "--misalign 12" is twelve bytes, while "--x87 12" would
        // be 0x12.
        const long value = std::strtol(argv[i + 1], nullptr, flag == "--misalign" ? 10 : 16);
        if (flag == "--x87")
            options.x87 = value;
        else if (flag == "--mxcsr")
            options.mxcsr = value;
#if defined(__i386__)
        else if (flag == "--misalign" && (value == 4 || value == 8 || value == 12))
            options.misalign = value;
#endif
        else
            return false;
    }
    return true;
}

} // namespace

int startHost(int argc, char** argv, const char* fileName, const char* expectationsCheck, HostModeOptions& options,
              Observations& expected)
{
    // Parsing from index 3 also proves that argv[1] and argv[2] exist, which the read below
    // depends on.
    if (!parseOptions(argc, argv, 3, options)) {
        std::cerr << "usage: " << argv[0] << " " << fileName
                  << " EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]\n";
        return 2;
    }
    std::string error;
    if (!readExpectations(argv[2], expected, error)) {
        printCheck(std::cout, expectationsCheck, false, error);
        return 1;
    }
    SetUnhandledExceptionFilter(reportUnhandled);
    return 0;
}

void HostModeCalls::enter()
{
    ownX87 = x87ControlWord();
    ownMxcsr = _mm_getcsr();
    if (options.x87 >= 0)
        setX87ControlWord(static_cast<unsigned short>(options.x87));
    if (options.mxcsr >= 0)
        _mm_setcsr(static_cast<unsigned>(options.mxcsr));
    // Read back from the registers rather than copied from the options: an option of -1 leaves the
    // mode alone, and the processor may not hold every bit exactly as written.
    hostX87 = x87ControlWord();
    hostMxcsr = _mm_getcsr();
}

void HostModeCalls::invoke(void (*function)(void*), void* context) const
{
#if defined(__i386__)
    if (options.misalign >= 0) {
        callMisaligned(function, context, static_cast<unsigned>(options.misalign));
        return;
    }
#endif
    function(context);
}

void HostModeCalls::leave()
{
    // Must come before the program's control word is restored, since that word may mask the
    // exception and hide it.
    raisePendingX87Exception();
    const unsigned short x87 = x87ControlWord();
    const unsigned mxcsr = _mm_getcsr();
    setX87ControlWord(ownX87);
    _mm_setcsr(ownMxcsr);
    ++calls;
    if (x87 != hostX87 && x87Changed++ == 0)
        x87Example = hex(hostX87) + " became " + hex(x87);
    // The low six bits are sticky exception flags that ordinary arithmetic sets, so 0x1f80
    // becoming 0x1fa0 counts as kept, whereas 0x1f80 becoming 0x9f80 counts as changed. The
    // counter is only reached on a difference, and its old value of 0 selects the first one as the
    // example.
    if ((mxcsr & ~0x3Fu) != (hostMxcsr & ~0x3Fu) && mxcsrChanged++ == 0)
        mxcsrExample = hex(hostMxcsr) + " became " + hex(mxcsr);
}

int HostModeCalls::report(std::ostream& out, const std::string& prefix) const
{
    const std::string of = " of " + std::to_string(calls) + " calls";
    return printCheck(out, prefix + "-x87-mode-kept", x87Changed == 0,
                      x87Changed == 0 ? "control word " + hex(hostX87) + " after all" + of
                                      : std::to_string(x87Changed) + of + " changed it: " + x87Example) +
           printCheck(out, prefix + "-mxcsr-kept", mxcsrChanged == 0,
                      mxcsrChanged == 0 ? "MXCSR " + hex(hostMxcsr) + " after all" + of
                                        : std::to_string(mxcsrChanged) + of + " changed it: " + mxcsrExample);
}
