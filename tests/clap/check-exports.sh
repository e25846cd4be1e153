#!/bin/sh
# Morvanta.clap exports exactly one name, the data object clap_entry.
set -eu
lib="$1"
exports=$(nm -D --defined-only "$lib" | awk '{print $2 " " $3}' | sort | tr '\n' ' ')
case "$exports" in
  "D clap_entry " | "R clap_entry ") echo "exports: $exports" ;;
  *) echo "exports are '$exports', expected the data object clap_entry alone" >&2; exit 1 ;;
esac
