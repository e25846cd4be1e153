// The Windows half of the check of Morvanta.clap, cross-compiled and run
// under Wine: loads the file as a Windows host does (LoadLibrary,
// GetProcAddress("clap_entry"), through hosting/clap), runs the CLAP
// scenario with every call into the plug-in made in the floating-point mode
// it is told to, and compares what it saw with the expectations the Linux
// build wrote. It also checks that the plug-in gives the host its mode back
// and raises no x87 exception the host's mode unmasks; the 32-bit host can
// make every call with the stack 4, 8 or 12 bytes off a 16-byte boundary.
//
//     morvanta-windows-clap-host Morvanta.clap EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "ClapScenario.h"
#include "Observations.h"
#if defined(__i386__)
#include "MisalignedCall.h"
#endif

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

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

unsigned short x87ControlWord()
{
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

std::string hex(unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", value);
    return buffer;
}

// Every call into the plug-in in the host's mode; the program's own mode
// between calls, so that the material is made the same on every run.
class HostModeCaller : public PluginCaller {
public:
    HostModeCaller(long x87, long mxcsr, long misalign) : x87(x87), mxcsr(mxcsr), misalign(misalign) {}

    void call(void (*function)(void*), void* context) override
    {
        const unsigned short ownX87 = x87ControlWord();
        const unsigned ownMxcsr = _mm_getcsr();
        if (x87 >= 0)
            setX87ControlWord(static_cast<unsigned short>(x87));
        if (mxcsr >= 0)
            _mm_setcsr(static_cast<unsigned>(mxcsr));
        const unsigned short hostX87 = x87ControlWord();
        const unsigned hostMxcsr = _mm_getcsr();
#if defined(__i386__)
        if (misalign >= 0)
            callMisaligned(function, context, static_cast<unsigned>(misalign));
        else
            function(context);
#else
        function(context);
#endif
        __asm__ volatile("fwait"); // an exception the plug-in left pending and the mode unmasks
        const unsigned short afterX87 = x87ControlWord();
        const unsigned afterMxcsr = _mm_getcsr();
        setX87ControlWord(ownX87);
        _mm_setcsr(ownMxcsr);
        ++calls;
        if (afterX87 != hostX87 && x87Changed++ == 0)
            x87Example = hex(hostX87) + " became " + hex(afterX87);
        if ((afterMxcsr & ~0x3Fu) != (hostMxcsr & ~0x3Fu) && mxcsrChanged++ == 0)
            mxcsrExample = hex(hostMxcsr) + " became " + hex(afterMxcsr);
    }

    int report(std::ostream& out) const
    {
        const std::string of = " of " + std::to_string(calls) + " calls";
        return printCheck(out, "clap-host-x87-mode-kept", x87Changed == 0,
                          x87Changed == 0 ? "after all" + of : std::to_string(x87Changed) + of + ": " + x87Example) +
               printCheck(out, "clap-host-mxcsr-kept", mxcsrChanged == 0,
                          mxcsrChanged == 0 ? "after all" + of
                                            : std::to_string(mxcsrChanged) + of + ": " + mxcsrExample);
    }

private:
    long x87, mxcsr, misalign;
    int calls = 0, x87Changed = 0, mxcsrChanged = 0;
    std::string x87Example, mxcsrExample;
};

} // namespace

int main(int argc, char** argv)
{
    long x87 = -1, mxcsr = -1, misalign = -1;
    bool usage = argc < 3 || argc % 2 == 0;
    for (int i = 3; !usage && i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, flag == "--misalign" ? 10 : 16);
        if (flag == "--x87")
            x87 = value;
        else if (flag == "--mxcsr")
            mxcsr = value;
#if defined(__i386__)
        else if (flag == "--misalign" && (value == 4 || value == 8 || value == 12))
            misalign = value;
#endif
        else
            usage = true;
    }
    if (usage) {
        std::cerr << "usage: " << argv[0]
                  << " Morvanta.clap EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]\n";
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    Observations expected;
    std::string error;
    if (!file || !expected.read(file, error)) {
        printCheck(std::cout, "clap-expectations", false, file ? error : std::string("cannot read ") + argv[2]);
        return 1;
    }
    SetUnhandledExceptionFilter(reportUnhandled);
    HostModeCaller caller(x87, mxcsr, misalign);
    const Observations seen = runClapScenario(argv[1], caller);
    int failed = caller.report(std::cout);
    failed += printResults(std::cout, compare(expected, seen));
    return failed == 0 ? 0 : 1;
}
