#!/bin/sh
# cmake --install puts the plug-in where hosts look for it.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
test -f "$prefix/lib/vst/Morvanta.so" || { echo "no lib/vst/Morvanta.so under the prefix" >&2; exit 1; }
echo "installed: lib/vst/Morvanta.so"
if [ -d "$build/lv2/Morvanta.lv2" ]; then
  for file in manifest.ttl Morvanta.ttl presets.ttl Morvanta.so; do
    test -f "$prefix/lib/lv2/Morvanta.lv2/$file" || { echo "no lib/lv2/Morvanta.lv2/$file under the prefix" >&2; exit 1; }
  done
  echo "installed: lib/lv2/Morvanta.lv2/"
fi
if [ -d "$build/vst3/Morvanta.vst3" ]; then
  folder=$(basename "$(dirname "$(find "$build/vst3/Morvanta.vst3/Contents" -name Morvanta.so | head -1)")")
  test -f "$prefix/lib/vst3/Morvanta.vst3/Contents/$folder/Morvanta.so" \
    || { echo "no lib/vst3/Morvanta.vst3/Contents/$folder/Morvanta.so under the prefix" >&2; exit 1; }
  echo "installed: lib/vst3/Morvanta.vst3/"
fi
if [ -f "$build/Morvanta.clap" ]; then
  test -f "$prefix/lib/clap/Morvanta.clap" || { echo "no lib/clap/Morvanta.clap under the prefix" >&2; exit 1; }
  echo "installed: lib/clap/Morvanta.clap"
fi
