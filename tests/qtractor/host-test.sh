#!/usr/bin/env bash
# Morvanta.clap in a real CLAP host, Debian 12's Qtractor 0.9.31, headless:
#   1. cmake --install puts the plug-in in a prefix; Qtractor's own scanner
#      lists that file as one plug-in, Morvanta, with 2:2 main audio channels,
#      no note ports, 6 parameters, state (EXT), index 0;
#   2. a Qtractor session renders the test material through it (render.sh,
#      which says why each step is there), and the render is, bit for bit,
#      morvanta-render's through the VST 2.x library Morvanta.so at the
#      default values, with the same leading silence and 1024-frame blocks.
#      Qtractor sums the track into its Master bus, which turns -0 into +0;
#      nothing else may differ.
# Qtractor 0.9.31 drops the parameter values a session stores for a CLAP
# plug-in before the plug-in's first process call, so the render runs at
# the defaults (README in this folder).
#
# usage: host-test.sh BUILD-DIR MORVANTA-RENDER RENDER-CHECK
# Exits 77, which CTest counts as skipped, only when Qtractor, jackd, Xvfb,
# xdotool, gcc or python3 is not installed (./scripts/test installs them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 3 ] || { sed -n 15p "$0" >&2; exit 2; }
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
for tool in qtractor jackd jack_wait Xvfb xdotool gcc python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed, so there is no Qtractor to run;"
    echo "         apt-get install --no-install-recommends qtractor jackd2 xvfb xdotool gcc python3"
    exit 77
  fi
done
[ -x "$scanner" ] || { echo "SKIPPED: no $scanner"; exit 77; }

build="$(realpath "$1")"
render="$(realpath "$2")"
check="$(realpath "$3")"
work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-qtractor-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "pass: $*"; }

cmake --install "$build" --prefix "$work/prefix" > /dev/null
plugin="$work/prefix/lib/clap/Morvanta.clap"
[ -f "$plugin" ] || { echo "FAIL: cmake --install put no lib/clap/Morvanta.clap in the prefix"; exit 1; }

# 1. The scanner, as Qtractor runs it: one request on stdin, one line per plug-in.
lines="$(printf 'CLAP:%s\n' "$plugin" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2> "$work/scan.err" \
  | grep '^CLAP|' || true)"
echo "scanner: $lines"
IFS='|' read -r _ name audio notes params flags path index _ <<< "$lines"
[ "$(printf '%s\n' "$lines" | grep -c '^CLAP|')" -eq 1 ] && pass "one plug-in in the file" \
  || fail "the scanner lists $(printf '%s\n' "$lines" | grep -c '^CLAP|') plug-ins (stderr: $(head -c 300 "$work/scan.err"))"
[ "$name" = Morvanta ] && pass "name Morvanta" || fail "name '$name'"
[ "$audio" = 2:2 ] && pass "audio 2:2" || fail "audio channels '$audio'"
[ "$notes" = 0:0 ] && pass "no note ports" || fail "note ports '$notes'"
[ "$params" = 6:0 ] && pass "6 parameters" || fail "parameters '$params'"
[ "$flags" = EXT,RT ] && pass "flags EXT,RT" || fail "flags '$flags'"
[ "$path" = "$plugin" ] && [ "$index" = 0 ] && pass "the installed file, index 0" || fail "file '$path' index '$index'"

# 2. A render in a session, against morvanta-render through the VST 2.x library.
"$check" material "$work/material.wav" 48000 > /dev/null
if ! "$here/render.sh" "$plugin" "$work/material.wav" "$work/qtractor.wav" > "$work/render.log" 2>&1; then
  cat "$work/render.log"
  fail "Qtractor could not render through the plug-in"
else
  cat "$work/render.log"
  # render.sh pads the clip with 4096 frames of silence on both sides, which
  # the plug-in processes too; the reference gets the same.
  frames="$(python3 "$here/floatwav.py" info "$work/material.wav" | cut -d' ' -f3)"
  python3 "$here/floatwav.py" pad "$work/material.wav" "$work/padded.wav" 4096 4096
  "$render" -q --plugin "$build/Morvanta.so" --block 1024 "$work/padded.wav" "$work/reference-padded.wav" > /dev/null
  python3 "$here/floatwav.py" crop "$work/reference-padded.wav" "$work/reference.wav" 4096 "$frames"
  if python3 "$here/same-samples.py" "$work/reference.wav" "$work/qtractor.wav"; then
    pass "Qtractor's render is morvanta-render's through Morvanta.so"
  else
    fail "Qtractor's render differs from morvanta-render's through Morvanta.so"
  fi
  # The comparison must fail for a render that is its input.
  if python3 "$here/same-samples.py" "$work/material.wav" "$work/qtractor.wav" > /dev/null; then
    fail "the render is the material: the plug-in did not run"
  else
    pass "the render is not the material"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "some checks failed"
  exit 1
fi
echo "all checks passed"
