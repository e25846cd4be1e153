#!/bin/sh
# What a Linux plug-in file (the VST 2.x library, the VST3 module, the CLAP
# file, the LV2 binary) exports: exactly the names given, each defined as a
# function or each as a data object. With --one-address, all the names must
# be one function (main and VSTPluginMain are). The Windows build has its
# own check of the same, tests/windows/check-exports.sh.
#
#     check-exports.sh [--one-address] FILE function|data NAME...
set -eu
one_address=0
if [ "${1:-}" = --one-address ]; then one_address=1; shift; fi
[ $# -ge 3 ] || { sed -n 8p "$0" >&2; exit 2; }
file="$1"
kind="$2"
shift 2
case "$kind" in
  function) types='T' ;;
  data) types='DRB' ;;
  *) sed -n 8p "$0" >&2; exit 2 ;;
esac
expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
# "0000000000001120 T main"
table=$(nm -D --defined-only "$file")
names=$(printf '%s\n' "$table" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ')
if [ "$names" != "$expected" ]; then
  echo "exports are '$names', expected '$expected'" >&2
  exit 1
fi
others=$(printf '%s\n' "$table" | awk -v types="$types" 'index(types, $2) == 0 {print $3 " (" $2 ")"}' | tr '\n' ' ')
if [ -n "$others" ]; then
  echo "exports that are not ${kind}s: $others" >&2
  exit 1
fi
if [ "$one_address" -eq 1 ]; then
  addresses=$(printf '%s\n' "$table" | awk '{print $1}' | sort -u | wc -l)
  [ "$addresses" -eq 1 ] || { echo "$(echo $expected | sed 's/ / and /g') are different functions" >&2; exit 1; }
fi
echo "exports: $expected"
