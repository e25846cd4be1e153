#!/usr/bin/env bash
# The installed bundle in Debian's LV2 tools, which nobody here wrote:
#   - lv2_validate (lv2-dev, with sordi) accepts every Turtle file of it;
#   - lv2ls and lv2info (lilv-utils) list the plug-in, its ports with their
#     names, ranges, defaults and properties, and its presets, and lilv's own
#     record of it (lv2info -p) gives each control port its unit;
#   - lv2apply renders the test material with several port values set, on
#     the direct and the oversampled path, and with none set (the defaults),
#     and each render is, bit for bit, what morvanta-render makes through
#     the VST 2.x Morvanta.so at the raw values those port values stand for.
#
# lv2apply runs the plug-in one frame per call (a debugger shows every run
# call with a sample count of 1), so morvanta-render runs with --block 1.
#
# usage: host-tools-test.sh BUILD-DIR TURTLE-TOOL RENDER-CHECK SAME-SAMPLES
#   TURTLE-TOOL    morvanta-lv2-turtle, for the port values of raw values
#   RENDER-CHECK   morvanta-render-check, for the test material
#   SAME-SAMPLES   morvanta-same-samples, the bit-for-bit comparison
# Exits 77, which CTest counts as skipped, when the LV2 tools are not
# installed (./scripts/test installs them).
set -euo pipefail
[ $# -eq 4 ] || { sed -n 15,18p "$0" >&2; exit 2; }
build="$(realpath "$1")"
turtle="$(realpath "$2")"
check="$(realpath "$3")"
same="$(realpath "$4")"

for tool in lv2_validate sord_validate lv2ls lv2info lv2apply sordi; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed; ./scripts/install-deps lv2-dev sordi lilv-utils installs it"
    exit 77
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-lv2-tools.XXXXXX")"
trap 'rm -rf "$work"' EXIT
uri="urn:ebbelund:morvanta"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # WHAT GOT WANTED
  if [ "$2" = "$3" ]; then echo "ok: $1 is '$3'"; else fail "$1 is '$2', not '$3'"; fi
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
bundle="$prefix/lib/lv2/Morvanta.lv2"
for file in manifest.ttl Morvanta.ttl presets.ttl Morvanta.so; do
  [ -f "$bundle/$file" ] || fail "the installed bundle has no $file"
done

# The installed prefix, and of the system's LV2 folder only the format's own
# bundles the description uses: no other plug-in, and no other Morvanta that
# may be installed there, is in sight.
mkdir "$work/format"
for part in core units port-props port-groups presets; do
  ln -s "/usr/lib/lv2/$part.lv2" "$work/format/$part.lv2"
done
export LV2_PATH="$prefix/lib/lv2:$work/format"

echo "== lv2_validate"
if lv2_validate "$bundle"/*.ttl > "$work/validate.log" 2>&1 && ! grep -q '^error' "$work/validate.log"; then
  echo "ok: $(grep -o 'Found .*' "$work/validate.log")"
else
  cat "$work/validate.log"
  fail "lv2_validate reports errors in the bundle"
fi

echo "== lv2ls"
expect "the plug-ins lv2ls lists" "$(lv2ls | tr '\n' ' ')" "$uri "

echo "== lv2info"
if lv2info "$uri" > "$work/info.txt" 2>&1; then
  info_field() { sed -n "s/^\t$1: *\(.*\)$/\1/p" "$work/info.txt" | head -1; }
  expect "name" "$(info_field Name)" "Morvanta"
  expect "class" "$(info_field Class)" "Distortion Plugin"
  expect "author" "$(info_field Author)" "Ebbelund"
  expect "latency" "$(info_field 'Has latency')" "no"
  expect "bundle" "$(info_field Bundle)" "file://$bundle/"
  expect "optional features" "$(info_field 'Optional Features')" "http://lv2plug.in/ns/lv2core#hardRTCapable"
  expect "required features" "$(info_field 'Required Features')" ""
  expect "presets" "$(sed -n '/^\tPresets:/,/^$/p' "$work/info.txt" | tail -n +2 | sed 's/^[[:space:]]*//' | sed '/^$/d' | sort | tr '\n' ' ')" \
    "Default Hot "
  # Each port as lv2info prints it: symbol, name, then for a control port
  # minimum, maximum, default and properties.
  port_block() { sed -n "/^\tPort $1:/,/^\tPort $(($1 + 1)):/p" "$work/info.txt"; }
  port_field() { port_block "$1" | sed -n "s/^\t\t$2: *\(.*\)$/\1/p" | head -1; }
  expect_port() { # INDEX SYMBOL NAME [MINIMUM MAXIMUM DEFAULT PROPERTY]
    expect "port $1 symbol" "$(port_field "$1" Symbol)" "$2"
    expect "port $1 name" "$(port_field "$1" Name)" "$3"
    if [ $# -gt 3 ]; then
      expect "$2 minimum" "$(port_field "$1" Minimum)" "$4"
      expect "$2 maximum" "$(port_field "$1" Maximum)" "$5"
      expect "$2 default" "$(port_field "$1" Default)" "$6"
      expect "$2 properties" "$(port_field "$1" Properties)" "$7"
    fi
  }
  expect_port 0 drive Drive -15.653561 62.614239 7.826781 ""
  expect_port 1 lfo_rate LFORate 0.044194 2.828427 0.066986 "http://lv2plug.in/ns/ext/port-props#logarithmic"
  expect_port 2 lfo_depth LFODepth 0.001953 2.000000 0.003906 "http://lv2plug.in/ns/ext/port-props#logarithmic"
  expect_port 3 lfo_offset LFOOffset 0.001953 2.000000 0.003906 "http://lv2plug.in/ns/ext/port-props#logarithmic"
  expect_port 4 gain Gain -27.092701 9.030900 -1.806181 ""
  expect_port 5 oversample Oversample 0.000000 1.000000 0.000000 "http://lv2plug.in/ns/lv2core#toggled"
  expect_port 6 in_left "Left In"
  expect_port 7 in_right "Right In"
  expect_port 8 out_left "Left Out"
  expect_port 9 out_right "Right Out"
else
  cat "$work/info.txt"
  fail "lv2info does not find $uri"
fi

# lilv's record of the plug-in, as N-Triples: the unit of each control port.
lv2info -p "$work/record.ttl" "$uri" > /dev/null
sordi -o ntriples "$work/record.ttl" > "$work/record.nt"
units="$(awk '
  $2 == "<http://lv2plug.in/ns/lv2core#index>" { split($3, n, "\""); index_of[$1] = n[2] }
  $2 == "<http://lv2plug.in/ns/extensions/units#unit>" { unit_of[$1] = $3 }
  END { for (s in index_of) if (index_of[s] < 6) print index_of[s], (s in unit_of ? unit_of[s] : "none") }
' "$work/record.nt" | sort -n | sed 's/<http:\/\/lv2plug.in\/ns\/extensions\/units#\([a-z]*\)>/\1/' | tr '\n' ' ')"
expect "the units of ports 0 to 5" "$units" "0 db 1 hz 2 coef 3 coef 4 db 5 none "

echo "== lv2apply"
"$check" material "$work/material.wav" > /dev/null
render="$prefix/bin/morvanta-render"
# RAW... is INDEX=RAW for morvanta-render; the port values come from the
# description's own arithmetic (morvanta-lv2-turtle --port-values).
compare() { # NAME INDEX=RAW...
  local name="$1"
  shift
  local controls=()
  if [ $# -gt 0 ]; then
    while read -r index symbol value; do
      controls+=(-c "$symbol" "$value")
    done < <("$turtle" --port-values "$@")
  fi
  local sets=()
  for setting in "$@"; do sets+=(--set "$setting"); done
  echo "-- $name: ${controls[*]:-no port set}"
  if ! lv2apply -i "$work/material.wav" -o "$work/$name-lv2.wav" "${controls[@]}" "$uri" > "$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    fail "lv2apply could not render $name"
    return
  fi
  "$render" --quiet --block 1 "${sets[@]}" "$work/material.wav" "$work/$name-vst.wav" > /dev/null
  if "$same" "$work/$name-lv2.wav" "$work/$name-vst.wav"; then
    echo "ok: the $name render is the VST 2.x library's bit for bit"
  else
    fail "the $name render differs from the VST 2.x library's"
  fi
}
compare defaults
compare direct 0=0.62 1=0.85 2=0.55 3=0.35 4=0.6 5=0.2
compare oversampled 0=0.8 1=0.7 2=0.4 3=0.6 4=0.45 5=0.9

# Port values beyond the ranges are clamped to them: raw 1 and 0.
echo "-- beyond the ranges: -c drive 1000 -c lfo_rate 0 -c gain -500"
lv2apply -i "$work/material.wav" -o "$work/beyond-lv2.wav" -c drive 1000 -c lfo_rate 0 -c gain -500 "$uri" \
  > /dev/null 2>&1 || fail "lv2apply could not render beyond the ranges"
"$render" --quiet --block 1 --set 0=1 --set 1=0 --set 4=0 "$work/material.wav" "$work/beyond-vst.wav" > /dev/null
"$same" "$work/beyond-lv2.wav" "$work/beyond-vst.wav" || fail "the render beyond the ranges is not the one at raw 1 and 0"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
