// The Windows half of the check, cross-compiled and run under Wine: loads
// Morvanta.dll as a Windows host does (LoadLibrary, GetProcAddress("main"),
// through hosting/vst2), runs the host scenario with every call into the
// effect made in the floating-point mode it is told to, and compares what
// it saw with the expectations the Linux build wrote. It also checks that
// the effect gives the host its floating-point mode back and raises no x87
// exception that the host's mode unmasks. The 32-bit host can also make
// every call with the stack 4, 8 or 12 bytes away from a 16-byte boundary.
//
//     morvanta-windows-host PLUGIN.dll EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]
//
// prints a "pass:" or "FAIL:" line per check and exits 1 when any failed.
#include "Observations.h"
#include "Scenario.h"
#if defined(__i386__)
#include "MisalignedCall.h"
#endif

#include "vst2/PluginLibrary.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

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

// An exception nobody handles (a floating-point trap in the effect, say)
// ends the run as a failed check rather than with Wine's crash report.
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

struct Options {
    const char* plugin = nullptr;
    const char* expectations = nullptr;
    long x87 = -1;
    long mxcsr = -1;
    long misalign = -1;
};

bool parse(int argc, char** argv, Options& options)
{
    if (argc < 3)
        return false;
    options.plugin = argv[1];
    options.expectations = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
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
    return argc % 2 == 1;
}

// Puts the host's floating-point mode in place for every call into the
// effect, counts the calls after which the effect left another mode (the
// MXCSR status flags aside), and gives the program its own mode back
// between calls, so that the test material is made the same on every run.
class HostModeGuard : public CallGuard {
public:
    explicit HostModeGuard(const Options& options) : options(options) {}

    void before() override
    {
        ownX87 = x87ControlWord();
        ownMxcsr = _mm_getcsr();
        if (options.x87 >= 0)
            setX87ControlWord(static_cast<unsigned short>(options.x87));
        if (options.mxcsr >= 0)
            _mm_setcsr(static_cast<unsigned>(options.mxcsr));
        hostX87 = x87ControlWord();
        hostMxcsr = _mm_getcsr();
    }

    void after() override
    {
        raisePendingX87Exception();
        const unsigned short x87 = x87ControlWord();
        const unsigned mxcsr = _mm_getcsr();
        setX87ControlWord(ownX87);
        _mm_setcsr(ownMxcsr);
        ++calls;
        if (x87 != hostX87 && x87Changed++ == 0)
            x87Example = hex(hostX87) + " became " + hex(x87);
        if ((mxcsr & ~0x3Fu) != (hostMxcsr & ~0x3Fu) && mxcsrChanged++ == 0)
            mxcsrExample = hex(hostMxcsr) + " became " + hex(mxcsr);
    }

#if defined(__i386__)
    void invoke(void (*call)(void*), void* context) override
    {
        if (options.misalign < 0) {
            call(context);
            return;
        }
        callMisaligned(call, context, static_cast<unsigned>(options.misalign));
    }
#endif

    int report(std::ostream& out) const
    {
        const std::string of = " of " + std::to_string(calls) + " calls";
        return printCheck(out, "host-x87-mode-kept", x87Changed == 0,
                          x87Changed == 0 ? "control word " + hex(hostX87) + " after all" + of
                                          : std::to_string(x87Changed) + of + " changed it: " + x87Example) +
               printCheck(out, "host-mxcsr-kept", mxcsrChanged == 0,
                          mxcsrChanged == 0 ? "MXCSR " + hex(hostMxcsr) + " after all" + of
                                            : std::to_string(mxcsrChanged) + of + " changed it: " + mxcsrExample);
    }

private:
    const Options& options;
    unsigned short ownX87 = 0, hostX87 = 0;
    unsigned ownMxcsr = 0, hostMxcsr = 0;
    int calls = 0, x87Changed = 0, mxcsrChanged = 0;
    std::string x87Example, mxcsrExample;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " PLUGIN.dll EXPECTATIONS [--x87 CONTROLWORD] [--mxcsr VALUE] [--misalign BYTES]\n";
        return 2;
    }

    std::ifstream file(options.expectations, std::ios::binary);
    Observations expected;
    std::string error;
    if (!file || !expected.read(file, error)) {
        printCheck(std::cout, "expectations", false, file ? error : std::string("cannot read ") + options.expectations);
        return 1;
    }

    SetUnhandledExceptionFilter(reportUnhandled);
    std::unique_ptr<vst2::PluginLibrary> library;
    try {
        library = std::make_unique<vst2::PluginLibrary>(options.plugin);
    } catch (const vst2::PluginError& error) {
        printCheck(std::cout, "load", false, error.what());
        return 1;
    }
    int failed = printCheck(std::cout, "load", true, options.plugin);
    const vst2::EntryPoint legacyMain = library->exported("main");
    const vst2::EntryPoint pluginMain = library->exported("VSTPluginMain");
    failed += printCheck(std::cout, "entry-points", legacyMain && legacyMain == pluginMain,
                         "GetProcAddress gives one function for \"main\" and \"VSTPluginMain\"");
    if (legacyMain) {
        HostModeGuard guard(options);
        const Observations seen = runScenario(legacyMain, guard);
        failed += guard.report(std::cout);
        failed += printResults(std::cout, compare(expected, seen));
    }
    return failed == 0 ? 0 : 1;
}
