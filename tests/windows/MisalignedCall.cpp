#include "MisalignedCall.h"

#if !defined(__i386__)
#error "the misaligned call is for 32-bit x86"
#endif

// cdecl: function, context and misalignment on the stack above the return
// address. The frame pointer keeps the caller's stack; the stack pointer is
// brought to a 16-byte boundary, then lowered so that after the argument is
// pushed it lies misalignment bytes above a boundary.
__asm__(".text\n"
        ".globl morvanta_call_misaligned\n"
        "morvanta_call_misaligned:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    movl 8(%ebp), %ecx\n"
        "    movl 12(%ebp), %edx\n"
        "    movl 16(%ebp), %eax\n"
        "    andl $-16, %esp\n"
        "    subl $28, %esp\n"
        "    addl %eax, %esp\n"
        "    pushl %edx\n"
        "    call *%ecx\n"
        "    movl %ebp, %esp\n"
        "    popl %ebp\n"
        "    ret\n");
