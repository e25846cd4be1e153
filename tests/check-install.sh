#!/bin/sh
# cmake --install puts the plug-in where hosts look for it.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
test -f "$prefix/lib/vst/Morvanta.so" || { echo "no lib/vst/Morvanta.so under the prefix" >&2; exit 1; }
echo "installed: lib/vst/Morvanta.so"
