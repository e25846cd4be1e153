// The library's load-time routine on Windows. The effect keeps no state
// outside its instances, so every notification (process and thread attach
// and detach) is answered TRUE and nothing else is done.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/)
{
    return TRUE;
}
