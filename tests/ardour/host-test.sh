#!/usr/bin/env bash
# The plug-in in a real host: Debian 12's Ardour 7, headless. Its scanner
# must report what the effect says of itself, its session must list the
# effect's own parameter names, and what it renders through the plug-in, on
# the direct and on the oversampled path, must be what the library makes of
# the same samples in-process (morvanta-render-check says how close).
#
# With an LV2 bundle as well, the session also loads the LV2 plug-in by its
# URI, must show its parameter names, port values and port properties, and
# its renders at the port values that stand for the same raw values must
# match the in-process library as the VST 2.x renders do.
#
# usage: host-test.sh PLUGIN.so RENDER-CHECK [BUNDLE.lv2 TURTLE-TOOL]
#   TURTLE-TOOL: morvanta-lv2-turtle, for the port values of raw values
# Exits 77, which CTest counts as skipped, only when Ardour or sox is not
# installed (./scripts/test installs both when it can).
#
# Ardour 7.3's Lua interface reaches no display text of a VST 2.x parameter
# (its print_parameter is not bound), so the texts are checked in-process by
# ParameterTextTest; here the host shows names and raw values.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 2 ] || [ $# -eq 4 ] || { sed -n 13,14p "$0" >&2; exit 2; }

if [ ! -x /usr/lib/ardour7/ardour-vst-scanner ] || ! command -v ardour7-lua > /dev/null \
  || ! command -v soxi > /dev/null; then
  echo "SKIPPED: Ardour 7 (Debian package ardour) or sox is not installed, so there is no host to run in;"
  echo "         ./scripts/install-deps ardour sox installs them"
  exit 77
fi

plugin="$(realpath "$1")"
check="$(realpath "$2")"

work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-ardour.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # WHAT GOT WANTED
  if [ "$2" = "$3" ]; then echo "ok: $1 is '$3'"; else fail "$1 is '$2', not '$3'"; fi
}

# A folder of its own (Ardour searches LXVST_PATH recursively and caches
# scans by path and time stamp), and a file name that is not the product's:
# Ardour names a plug-in after its file when the effect gives no name, and
# the name checked here must be the effect's own.
mkdir "$work/plugins"
cp "$plugin" "$work/plugins/under-test.so"
under_test="$work/plugins/under-test.so"

# The unique ID as Ardour writes it: the four characters as one big-endian
# 32-bit number, in decimal.
id_of() { printf '%d' "0x$(printf %s "$1" | od -An -tx1 | tr -d ' \n')"; }

echo "== scan"
if "$here/scan.sh" "$under_test" > "$work/scan.xml" 2> "$work/scan.log"; then
  entry="$(grep -o '<VST2Info [^>]*' "$work/scan.xml" | head -1)"
  echo "$entry"
  attribute() { printf '%s\n' "$entry" | sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p"; }
  expect "name" "$(attribute name)" "Morvanta"
  expect "vendor" "$(attribute creator)" "Ebbelund"
  expect "unique ID" "$(attribute id)" "$(id_of MRVN)"
  expect "inputs" "$(attribute n_inputs)" 2
  expect "outputs" "$(attribute n_outputs)" 2
  expect "replacing processing" "$(attribute can_process_replace)" 1
  expect "editor" "$(attribute has_editor)" 0
  expect "instrument" "$(attribute is_instrument)" 0
else
  cat "$work/scan.log"
  fail "the scanner wrote no cache entry"
fi

# Chosen values for all six parameters; the last one switches the path.
direct=(0=0.62 1=0.85 2=0.55 3=0.35 4=0.6 5=0.2)
oversampled=(0=0.8 1=0.7 2=0.4 3=0.6 4=0.45 5=0.9)

echo "== parameters in the session"
if "$here/render.sh" --info "$under_test" "${direct[@]}" > "$work/info.log" 2>&1; then
  cat "$work/info.log"
  plugin_line="$(grep '^PLUGIN:' "$work/info.log" || true)"
  field() { printf '%s\n' "$plugin_line" | sed -n "s/.* $1=\(\"[^\"]*\"\|[^ ]*\).*/\1/p"; }
  expect "name in the session" "$(field name)" '"Morvanta"'
  expect "maker in the session" "$(field maker)" '"Ebbelund"'
  expect "unique ID in the session" "$(field unique_id)" "$(id_of MRVN)"
  expect "inputs in the session" "$(field n_inputs)" 2
  expect "outputs in the session" "$(field n_outputs)" 2
  expect "parameter count" "$(field params)" 6
  "$check" names > "$work/names.want"
  sed -n 's/^\(PARAM [0-9]*: label="[^"]*"\).*/\1/p' "$work/info.log" > "$work/names.got"
  if diff -u "$work/names.want" "$work/names.got"; then
    echo "ok: the parameter names are the effect's own"
  else
    fail "the parameter names Ardour shows (+) are not the effect's (-)"
  fi
  for setting in "${direct[@]}"; do
    index="${setting%%=*}"
    value="$(printf '%.6f' "${setting#*=}")"
    expect "parameter $index read back" \
      "$(sed -n "s/^PARAM $index: .* value=\([^ ]*\) .*/\1/p" "$work/info.log")" "$value"
  done
else
  cat "$work/info.log"
  fail "Ardour could not load the plug-in"
fi

echo "== renders"
"$check" material "$work/material.wav"

# The file player alone: the comparison below relies on the render starting
# with the first sample of the input.
if "$here/render.sh" none "$work/material.wav" "$work/none.wav" > "$work/none.log" 2>&1; then
  "$check" same "$work/material.wav" "$work/none.wav" || fail "the file player does not reproduce its input in place"
else
  cat "$work/none.log"
  fail "Ardour could not render through the file player"
fi

render() { # NAME SETTINGS...
  local name="$1"
  shift
  echo "-- $name: $*"
  if "$here/render.sh" "$under_test" "$work/material.wav" "$work/$name.wav" "$@" > "$work/$name.log" 2>&1; then
    grep '^EXPORTED' "$work/$name.log" || true
    "$check" compare "$work/material.wav" "$work/$name.wav" "$@" \
      || fail "the $name render is not what the effect makes of the material in-process"
  else
    cat "$work/$name.log"
    fail "Ardour could not render the $name path"
  fi
}
render direct "${direct[@]}"
render oversampled "${oversampled[@]}"

if [ $# -eq 4 ]; then
  # The bundle alone in a folder of its own, which LV2_PATH names.
  mkdir "$work/lv2"
  cp -r "$(realpath "$3")" "$work/lv2/Morvanta.lv2"
  turtle="$(realpath "$4")"
  export LV2_PATH="$work/lv2"
  lv2="lv2:urn:ebbelund:morvanta"
  # INDEX=RAW to INDEX=PORT-VALUE, as the bundle's description computes it.
  port_values() { "$turtle" --port-values "$@" | while read -r index symbol value; do echo "$index=$value"; done; }
  mapfile -t lv2_direct < <(port_values "${direct[@]}")
  mapfile -t lv2_oversampled < <(port_values "${oversampled[@]}")
  "$check" names > "$work/names.want"

  echo "== the LV2 plug-in in the session"
  if "$here/render.sh" --info "$lv2" "${lv2_direct[@]}" > "$work/lv2-info.log" 2>&1; then
    cat "$work/lv2-info.log"
    plugin_line="$(grep '^PLUGIN:' "$work/lv2-info.log" || true)"
    expect "LV2 name in the session" "$(field name)" '"Morvanta"'
    expect "LV2 maker in the session" "$(field maker)" '"Ebbelund"'
    expect "LV2 URI in the session" "$(field unique_id)" "urn:ebbelund:morvanta"
    expect "LV2 inputs in the session" "$(field n_inputs)" 2
    expect "LV2 outputs in the session" "$(field n_outputs)" 2
    expect "LV2 control inputs" "$(grep -c '^PARAM' "$work/lv2-info.log")" 6
    sed -n 's/^\(PARAM [0-9]*: label="[^"]*"\).*/\1/p' "$work/lv2-info.log" > "$work/lv2-names.got"
    if diff -u "$work/names.want" "$work/lv2-names.got"; then
      echo "ok: the LV2 port names are the effect's parameter names"
    else
      fail "the LV2 port names Ardour shows (+) are not the effect's parameter names (-)"
    fi
    for setting in "${lv2_direct[@]}"; do
      index="${setting%%=*}"
      value="$(printf '%.6f' "${setting#*=}")"
      expect "LV2 port $index read back" \
        "$(sed -n "s/^PARAM $index: .* value=\([^ ]*\) .*/\1/p" "$work/lv2-info.log")" "$value"
    done
    expect "logarithmic ports" "$(grep -o '^PARAM [0-9]*: .* logarithmic=true' "$work/lv2-info.log" | cut -d: -f1 | tr '\n' ' ')" \
      "PARAM 1 PARAM 2 PARAM 3 "
    expect "toggled ports" "$(grep -o '^PARAM [0-9]*: .* toggled=true' "$work/lv2-info.log" | cut -d: -f1 | tr '\n' ' ')" \
      "PARAM 5 "
  else
    cat "$work/lv2-info.log"
    fail "Ardour could not load the LV2 plug-in"
  fi

  # NAME PORT-SETTINGS -- RAW-SETTINGS
  render_lv2() {
    local name="$1"
    shift
    local ports=()
    while [ "$1" != -- ]; do ports+=("$1"); shift; done
    shift
    echo "-- LV2 $name: ${ports[*]}"
    if "$here/render.sh" "$lv2" "$work/material.wav" "$work/lv2-$name.wav" "${ports[@]}" > "$work/lv2-$name.log" 2>&1; then
      grep '^EXPORTED' "$work/lv2-$name.log" || true
      "$check" compare "$work/material.wav" "$work/lv2-$name.wav" "$@" \
        || fail "the LV2 $name render is not what the effect makes of the material in-process"
    else
      cat "$work/lv2-$name.log"
      fail "Ardour could not render the LV2 $name path"
    fi
  }
  render_lv2 direct "${lv2_direct[@]}" -- "${direct[@]}"
  render_lv2 oversampled "${lv2_oversampled[@]}" -- "${oversampled[@]}"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
