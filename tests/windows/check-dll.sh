#!/bin/sh
# What objdump -p shows of a Windows build of the plug-in: the expected PE
# format, exactly the exports main and VSTPluginMain at one address, and
# imports from system DLLs only (the C and C++ runtimes are linked in).
# Prints a "pass:" or "FAIL:" line per check; exits 1 when any failed.
#
#     check-dll.sh Morvanta.dll pei-i386|pei-x86-64
set -eu
dll="$1"
format="$2"
headers=$(objdump -p "$dll")
failed=0

report() {
  if [ "$1" = pass ]; then echo "pass: $2"; else echo "FAIL: $2"; failed=1; fi
}

actual=$(printf '%s\n' "$headers" | sed -n 's/.*file format \(.*\)$/\1/p' | head -n 1)
[ "$actual" = "$format" ] && result=pass || result=fail
report $result "format $format (objdump: $actual)"

# The name table, "[   0] VSTPluginMain", and the address table,
# "[   0] +base[   1] 14b0 Export RVA".
names=$(printf '%s\n' "$headers" |
        sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' |
        sort | tr '\n' ' ')
[ "$names" = "VSTPluginMain main " ] && result=pass || result=fail
report $result "exports '$names', expected 'VSTPluginMain main '"

addresses=$(printf '%s\n' "$headers" |
            sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *[0-9]*\] *\([0-9a-f]*\) Export RVA$/\1/p' |
            sort -u | tr '\n' ' ')
[ "$(echo $addresses | wc -w)" -eq 1 ] && result=pass || result=fail
report $result "main and VSTPluginMain at one address ($addresses)"

imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' | sort -f | tr '\n' ' ')
others=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' |
         grep -Eiv '^(kernel32|msvcrt)\.dll$' | tr '\n' ' ' || true)
[ -z "$others" ] && [ -n "$imports" ] && result=pass || result=fail
report $result "imports only system DLLs ($imports)"

exit $failed
