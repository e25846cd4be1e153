#!/bin/sh
# What objdump -p shows of a Windows build of Morvanta.clap: the expected PE
# format, exactly the export clap_entry, and imports from system DLLs only.
# Prints a "pass:" or "FAIL:" line per check; exits 1 when any failed.
#
#     check-clap.sh Morvanta.clap pei-i386|pei-x86-64
set -eu
file="$1"
format="$2"
headers=$(objdump -p "$file")
failed=0
report() {
  if [ "$1" = pass ]; then echo "pass: $2"; else echo "FAIL: $2"; failed=1; fi
}
actual=$(printf '%s\n' "$headers" | sed -n 's/.*file format \(.*\)$/\1/p' | head -n 1)
[ "$actual" = "$format" ] && result=pass || result=fail
report $result "format $format (objdump: $actual)"
names=$(printf '%s\n' "$headers" |
        sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | tr '\n' ' ')
[ "$names" = "clap_entry " ] && result=pass || result=fail
report $result "exports '$names', expected 'clap_entry '"
imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' | sort -f | tr '\n' ' ')
others=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' |
         grep -Eiv '^(kernel32|msvcrt)\.dll$' | tr '\n' ' ' || true)
[ -z "$others" ] && [ -n "$imports" ] && result=pass || result=fail
report $result "imports only system DLLs ($imports)"
exit $failed
