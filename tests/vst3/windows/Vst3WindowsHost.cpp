// The Windows half of the VST3 check, cross-compiled and run under Wine:
// loads the bundle's module for this architecture as a Windows host does
// (LoadLibrary, InitDll, GetPluginFactory), runs the scenario with every call
// into the module made in the floating-point mode it is told to, and
// compares what it saw with the expectations the Linux build wrote. It also
// checks that the module gives the host its mode back.
//
//     morvanta-vst3-windows-host BUNDLE.vst3 EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "Vst3Scenario.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

unsigned short x87ControlWord()
{
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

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

// The host's mode for every call; the program's own between calls, so that
// the material is made the same way on every run.
class HostModeGuard : public Vst3CallGuard {
public:
    HostModeGuard(long x87, long mxcsr) : x87(x87), mxcsr(mxcsr) {}

    void before() override
    {
        ownX87 = x87ControlWord();
        ownMxcsr = _mm_getcsr();
        if (x87 >= 0)
            setX87ControlWord(static_cast<unsigned short>(x87));
        if (mxcsr >= 0)
            _mm_setcsr(static_cast<unsigned>(mxcsr));
        hostX87 = x87ControlWord();
        hostMxcsr = _mm_getcsr();
    }

    void after() override
    {
        __asm__ volatile("fwait"); // an unmasked exception the module left pending traps here
        const unsigned short nowX87 = x87ControlWord();
        const unsigned nowMxcsr = _mm_getcsr();
        setX87ControlWord(ownX87);
        _mm_setcsr(ownMxcsr);
        ++calls;
        if (nowX87 != hostX87 && x87Changed++ == 0)
            example = "x87 " + hex(hostX87) + " became " + hex(nowX87);
        if ((nowMxcsr & ~0x3Fu) != (hostMxcsr & ~0x3Fu) && mxcsrChanged++ == 0)
            example = "MXCSR " + hex(hostMxcsr) + " became " + hex(nowMxcsr);
    }

    int report(std::ostream& out) const
    {
        const bool kept = x87Changed == 0 && mxcsrChanged == 0;
        return printCheck(out, "vst3-host-mode-kept", kept,
                          std::to_string(calls) + " calls" + (kept ? "" : ": " + example));
    }

private:
    long x87, mxcsr;
    unsigned short ownX87 = 0, hostX87 = 0;
    unsigned ownMxcsr = 0, hostMxcsr = 0;
    int calls = 0, x87Changed = 0, mxcsrChanged = 0;
    std::string example;
};

} // namespace

int main(int argc, char** argv)
{
    long x87 = -1, mxcsr = -1;
    bool usage = argc < 3 || argc % 2 == 0;
    for (int i = 3; !usage && i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 16);
        if (flag == "--x87")
            x87 = value;
        else if (flag == "--mxcsr")
            mxcsr = value;
        else
            usage = true;
    }
    if (usage) {
        std::cerr << "usage: " << argv[0] << " BUNDLE.vst3 EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE]\n";
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    Observations expected;
    std::string error;
    if (!file || !expected.read(file, error)) {
        printCheck(std::cout, "expectations", false, file ? error : std::string("cannot read ") + argv[2]);
        return 1;
    }
    SetUnhandledExceptionFilter(reportUnhandled);
    HostModeGuard guard(x87, mxcsr);
    int failed = 0;
    {
        const Vst3Module module(argv[1]);
        failed += printCheck(std::cout, "vst3-load", module.loaded(),
                             module.loaded() ? Vst3Module::binaryPath(argv[1]) : module.error());
        if (module.loaded()) {
            const Observations seen = runVst3Scenario(module, guard);
            failed += guard.report(std::cout);
            failed += printResults(std::cout, compare(expected, seen));
        }
    }
    return failed == 0 ? 0 : 1;
}
