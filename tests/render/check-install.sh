#!/bin/sh
# Installed, the renderer finds the installed plug-in by itself and renders.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
tool="$prefix/bin/morvanta-render"
test -x "$tool" || { echo "no bin/morvanta-render under the prefix" >&2; exit 1; }
"$tool" --list > "$prefix/list.txt"
grep -qx "Plug-in     $prefix/lib/vst/Morvanta.so" "$prefix/list.txt" ||
  { echo "the installed tool did not pick lib/vst/Morvanta.so:" >&2; cat "$prefix/list.txt" >&2; exit 1; }
"$build/morvanta-demo" sine --seconds 0.1 "$prefix/in.wav"
"$tool" --quiet "$prefix/in.wav" "$prefix/out.flac"
test -s "$prefix/out.flac" || { echo "no output written" >&2; exit 1; }
echo "installed: bin/morvanta-render, using lib/vst/Morvanta.so"
