#!/bin/sh
# The plug-in library exports exactly the two entry names, bound to one function.
set -eu
lib="$1"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$symbols" != "VSTPluginMain main " ]; then
  echo "exports are '$symbols', expected 'VSTPluginMain main '" >&2
  exit 1
fi
addresses=$(nm -D --defined-only "$lib" | awk '{print $1}' | sort -u | wc -l)
[ "$addresses" -eq 1 ] || { echo "main and VSTPluginMain are different functions" >&2; exit 1; }
echo "exports: $symbols"
