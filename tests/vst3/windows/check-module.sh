#!/bin/sh
# What objdump -p shows of a Windows VST3 module: the expected PE format,
# exactly the exports GetPluginFactory, InitDll and ExitDll, undecorated, and
# imports from system DLLs only (the C and C++ runtimes are linked in).
# Prints a "pass:" or "FAIL:" line per check; exits 1 when any failed.
#
#     check-module.sh Morvanta.vst3 pei-i386|pei-x86-64
set -eu
module="$1"
format="$2"
headers=$(objdump -p "$module")
failed=0

report() {
  if [ "$1" = pass ]; then echo "pass: $2"; else echo "FAIL: $2"; failed=1; fi
}

actual=$(printf '%s\n' "$headers" | sed -n 's/.*file format \(.*\)$/\1/p' | head -n 1)
[ "$actual" = "$format" ] && result=pass || result=fail
report $result "format $format (objdump: $actual)"

names=$(printf '%s\n' "$headers" |
        sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' |
        sort | tr '\n' ' ')
[ "$names" = "ExitDll GetPluginFactory InitDll " ] && result=pass || result=fail
report $result "exports '$names', expected 'ExitDll GetPluginFactory InitDll '"

imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' | sort -f | tr '\n' ' ')
others=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' |
         grep -Eiv '^(kernel32|msvcrt)\.dll$' | tr '\n' ' ' || true)
[ -z "$others" ] && [ -n "$imports" ] && result=pass || result=fail
report $result "imports only system DLLs ($imports)"

exit $failed
