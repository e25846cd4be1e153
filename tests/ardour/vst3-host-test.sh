#!/usr/bin/env bash
# The VST3 bundle in a real host: Debian 12's Ardour 7, headless. Its VST3
# scanner must report what the module says of itself, its session must list
# the effect's parameter names, and what it renders through the bundle, on
# the direct and on the oversampled path, must be bit for bit what the VST
# 2.x library (the one RENDER-CHECK was built with) makes of the same
# samples in-process at the same raw values. (Two renders by Ardour are not
# compared with each other: the engine runs a varying number of silent
# blocks before the material, which RENDER-CHECK finds out.)
#
# usage: vst3-host-test.sh BUNDLE.vst3 RENDER-CHECK
# Exits 77, which CTest counts as skipped, only when Ardour or sox is not
# installed (./scripts/test installs both when it can).
#
# Ardour's own mixing path flushes subnormal samples unless its denormal
# model says otherwise; the effect computes in its own mode either way, and
# with DenormalNone nothing on Ardour's side moves a sample.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 2 ] || { sed -n 11p "$0" >&2; exit 2; }

if [ ! -x /usr/lib/ardour7/ardour-vst3-scanner ] || ! command -v ardour7-lua > /dev/null \
  || ! command -v soxi > /dev/null; then
  echo "SKIPPED: Ardour 7 (Debian package ardour) or sox is not installed, so there is no host to run in;"
  echo "         ./scripts/install-deps ardour sox installs them"
  exit 77
fi

bundle="$(realpath "$1")"
check="$(realpath "$2")"
export ARDOUR_DENORMAL_MODEL=DenormalNone

work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-ardour-vst3.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # WHAT GOT WANTED
  if [ "$2" = "$3" ]; then echo "ok: $1 is '$3'"; else fail "$1 is '$2', not '$3'"; fi
}

# A folder of its own and a bundle name that is not the product's (the
# binary's name follows the bundle's, as Ardour looks it up): the names
# checked here must be the module's own.
mkdir -p "$work/vst3/under-test.vst3/Contents/x86_64-linux"
cp "$bundle/Contents/x86_64-linux/Morvanta.so" "$work/vst3/under-test.vst3/Contents/x86_64-linux/under-test.so"
under_test="$work/vst3/under-test.vst3"

class_id=5653544D52564E6D6F7276616E746100

echo "== scan"
if "$here/scan.sh" "$under_test" > "$work/scan.xml" 2> "$work/scan.log"; then
  entry="$(grep -o '<VST3Info [^>]*' "$work/scan.xml" | head -1)"
  echo "$entry"
  attribute() { printf '%s\n' "$entry" | sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p"; }
  expect "class ID" "$(attribute uid)" "$class_id"
  expect "name" "$(attribute name)" "Morvanta"
  expect "vendor" "$(attribute vendor)" "Ebbelund"
  expect "category" "$(attribute category)" "Fx|Distortion"
  expect "inputs" "$(attribute n_inputs)" 2
  expect "outputs" "$(attribute n_outputs)" 2
  expect "MIDI inputs" "$(attribute n_midi_inputs)" 0
else
  cat "$work/scan.log"
  fail "the scanner wrote no cache entry"
fi

# Raw values for all six parameters, the last one the switch: the plain
# values Ardour sets are the raw values, and the switch's off and on are its
# plain 0 and 1, the raw values 0.25 and 1.0.
direct=(0=0.62 1=0.85 2=0.55 3=0.35 4=0.6 5=0.25)
oversampled=(0=0.8 1=0.7 2=0.4 3=0.6 4=0.45 5=1)
plain() { for setting in "$@"; do case "$setting" in 5=0.25) echo 5=0 ;; *) echo "$setting" ;; esac; done; }
mapfile -t direct_plain < <(plain "${direct[@]}")
mapfile -t oversampled_plain < <(plain "${oversampled[@]}")

echo "== parameters in the session"
if "$here/render.sh" --info "$under_test" "${direct_plain[@]}" > "$work/info.log" 2>&1; then
  cat "$work/info.log"
  plugin_line="$(grep '^PLUGIN:' "$work/info.log" || true)"
  field() { printf '%s\n' "$plugin_line" | sed -n "s/.* $1=\(\"[^\"]*\"\|[^ ]*\).*/\1/p"; }
  expect "name in the session" "$(field name)" '"Morvanta"'
  expect "maker in the session" "$(field maker)" '"Ebbelund"'
  expect "class ID in the session" "$(field unique_id)" "$class_id"
  expect "inputs in the session" "$(field n_inputs)" 2
  expect "outputs in the session" "$(field n_outputs)" 2
  expect "parameter count" "$(field params)" 6
  "$check" names > "$work/names.want"
  sed -n 's/^\(PARAM [0-9]*: label="[^"]*"\).*/\1/p' "$work/info.log" > "$work/names.got"
  if diff -u "$work/names.want" "$work/names.got"; then
    echo "ok: the parameter titles are the effect's names"
  else
    fail "the parameter titles Ardour shows (+) are not the effect's names (-)"
  fi
  for setting in "${direct_plain[@]}"; do
    index="${setting%%=*}"
    value="$(printf '%.6f' "${setting#*=}")"
    expect "parameter $index read back" \
      "$(sed -n "s/^PARAM $index: .* value=\([^ ]*\) .*/\1/p" "$work/info.log")" "$value"
  done
  expect "ranges" "$(grep -c '^PARAM [0-9]*: .* range=\[0,1\]' "$work/info.log")" 6
  expect "toggled parameters" "$(grep -o '^PARAM [0-9]*: .* toggled=true' "$work/info.log" | cut -d: -f1 | tr '\n' ' ')" \
    "PARAM 5 "
else
  cat "$work/info.log"
  fail "Ardour could not load the VST3 plug-in"
fi

echo "== renders"
"$check" material "$work/material.wav"

# NAME RAW-SETTINGS -- PLAIN-SETTINGS
render() {
  local name="$1"
  shift
  local raw=()
  while [ "$1" != -- ]; do raw+=("$1"); shift; done
  shift
  echo "-- $name: $*"
  if "$here/render.sh" "$under_test" "$work/material.wav" "$work/$name.wav" "$@" > "$work/$name.log" 2>&1; then
    grep '^EXPORTED' "$work/$name.log" || true
    "$check" compare "$work/material.wav" "$work/$name.wav" "${raw[@]}" | tee "$work/$name.compare" \
      || fail "the VST3 $name render is not what the effect makes of the material in-process"
    grep -q ' 0 not bit for bit' "$work/$name.compare" \
      || fail "the VST3 $name render is not bit for bit what the effect makes of the material in-process"
  else
    cat "$work/$name.log"
    fail "Ardour could not render the VST3 $name path"
  fi
}
render direct "${direct[@]}" -- "${direct_plain[@]}"
render oversampled "${oversampled[@]}" -- "${oversampled_plain[@]}"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
