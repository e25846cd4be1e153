// Calls a function with the stack pointer a given number of bytes (0, 4, 8
// or 12) away from a 16-byte boundary at the call instruction, as 32-bit
// Windows hosts built by compilers that keep only the 4-byte alignment the
// platform guarantees call a plug-in. 32-bit x86 only.
#pragma once

using MisalignedFunction = void (*)(void* context);

extern "C" void callMisaligned(MisalignedFunction function, void* context, unsigned misalignment)
    __asm__("morvanta_call_misaligned");
