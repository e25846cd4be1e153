#!/bin/sh
# What objdump -p shows of a Windows build of a plug-in file (a VST 2.x DLL,
# a VST3 module, a CLAP file): the expected PE format, exactly the exports
# named, undecorated, and imports from system DLLs only (the C and C++
# runtimes are linked in). With --one-address, all the exports must be one
# function (main and VSTPluginMain are).
# Prints a "pass:" or "FAIL:" line per check; exits 1 when any failed.
#
#     check-exports.sh [--one-address] FILE pei-i386|pei-x86-64 EXPORT...
set -eu
one_address=0
if [ "${1:-}" = --one-address ]; then one_address=1; shift; fi
[ $# -ge 3 ] || { sed -n 9p "$0" >&2; exit 2; }
file="$1"
format="$2"
shift 2
expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
headers=$(objdump -p "$file")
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
        LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "$expected" ] && result=pass || result=fail
report $result "exports '$names', expected '$expected'"

if [ "$one_address" -eq 1 ]; then
  addresses=$(printf '%s\n' "$headers" |
              sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *[0-9]*\] *\([0-9a-f]*\) Export RVA$/\1/p' |
              sort -u | tr '\n' ' ')
  [ "$(echo $addresses | wc -w)" -eq 1 ] && result=pass || result=fail
  report $result "$(echo $expected | sed 's/ / and /g') at one address ($addresses)"
fi

imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' | sort -f | tr '\n' ' ')
others=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' |
         grep -Eiv '^(kernel32|msvcrt)\.dll$' | tr '\n' ' ' || true)
[ -z "$others" ] && [ -n "$imports" ] && result=pass || result=fail
report $result "imports only system DLLs ($imports)"

exit $failed
