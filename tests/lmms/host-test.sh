#!/usr/bin/env bash
# The 32-bit Windows DLL in a real Windows host: LMMS 1.2 runs it under Wine
# and renders the test material through it, once on the direct and once on
# the oversampled path, every parameter away from its default. Each render
# must be, bit for bit, what the Linux library makes in-process of what LMMS
# gave the effect (morvanta-render-check exact says how they compare).
#
# usage: host-test.sh PLUGIN.dll RENDER-CHECK
# Exits 77, which CTest counts as skipped, only when LMMS with its Windows
# VST support (Debian's lmms:i386 and lmms-vst-server:i386), Xvfb or sox is
# not installed (./scripts/test-windows installs them when it can).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 2 ] || { sed -n 8p "$0" >&2; exit 2; }

# lmms:amd64 has no VST support and would pass the audio through; the i386
# build's effect plug-in and Wine server are what this needs.
vst=/usr/lib/i386-linux-gnu/lmms
if ! command -v lmms > /dev/null || [ ! -e "$vst/libvsteffect.so" ] || [ ! -e "$vst/RemoteVstPlugin.exe.so" ] \
  || ! command -v xvfb-run > /dev/null || ! command -v xauth > /dev/null || ! command -v soxi > /dev/null; then
  echo "SKIPPED: LMMS for 32-bit Windows effects (Debian packages lmms:i386 and lmms-vst-server:i386),"
  echo "         xvfb, xauth or sox is not installed, so there is no Windows host to run in;"
  echo "         ./scripts/test-windows installs them"
  exit 77
fi

dll="$1"
check="$(realpath "$2")"
if [ ! -f "$dll" ]; then
  echo "FAIL: there is no $dll to test;"
  echo "      ./scripts/test-windows builds it, or: cmake --preset windows-32 && cmake --build --preset windows-32"
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-lmms-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Runs a check that prints its own "pass:" and "FAIL:" lines.
checked() { "$@" || failures=$((failures + 1)); }

# Raw values for all six parameters, none at its default; the last one
# switches the path.
direct=(0.62 0.85 0.55 0.35 0.6 0.2)
oversampled=(0.8 0.7 0.4 0.6 0.45 0.9)
joined() { local IFS=,; echo "$*"; }
# IDX=VALUE for each raw value, as morvanta-render-check takes them.
indexed() { local i=0 value; for value in "$@"; do echo "$i=$value"; i=$((i + 1)); done; }

"$check" material "$work/material.wav" 44100 > /dev/null
if ! "$here/render.sh" "$dll" "$work/material.wav" "$work" \
  "direct=$(joined "${direct[@]}")" "oversampled=$(joined "${oversampled[@]}")" > "$work/render.log" 2>&1; then
  cat "$work/render.log"
  fail "LMMS could not render through the plug-in"
  exit 1
fi

# The bypass render is what the effect was given: the material.
checked "$check" played "$work/material.wav" "$work/bypass.wav"
for name in direct oversampled; do
  declare -n values="$name"
  mapfile -t settings < <(indexed "${values[@]}")
  echo "-- $name: ${settings[*]}"
  checked "$check" exact "$work/bypass.wav" "$work/$name.wav" "${settings[@]}"
done

# What LMMS's build without VST support writes, the input unchanged, must
# fail the comparison.
echo "-- the bypass render in place of the effect's"
mapfile -t settings < <(indexed "${direct[@]}")
if "$check" exact "$work/bypass.wav" "$work/bypass.wav" "${settings[@]}" > "$work/pass-through.log"; then
  cat "$work/pass-through.log"
  fail "the comparison accepts a render that is its input"
else
  echo "pass: the comparison fails a render that is its input"
fi

if [ "$failures" -ne 0 ]; then
  echo "some checks failed"
  exit 1
fi
echo "all checks passed"
