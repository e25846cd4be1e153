#!/usr/bin/env bash
# Renders a WAV file through a 32-bit Windows VST 2.x effect in a real host:
# LMMS 1.2 (Debian's lmms:i386 with lmms-vst-server:i386, which runs Windows
# effects under Wine), headless, from a project with the file on a sample
# track and the effect on that track (project.mmp.in).
#
# usage: render.sh PLUGIN.dll IN.wav OUTDIR NAME=RAW0,RAW1,RAW2,RAW3,RAW4,RAW5...
# Writes, as 32-bit float WAV at the rate of IN.wav:
#   OUTDIR/NAME.wav    for each NAME=..., the effect on, with those raw
#                      parameter values (0 to 1, parameters 0 to 5)
#   OUTDIR/bypass.wav  the effect switched off: exactly what the effect was
#                      given in each of the others
# All have the same length: LMMS renders whole bars and leaves out a final
# partial 256-frame block.
#
# What it takes:
# - a display, or LMMS's bridge to the Windows effect hangs: LMMS runs under
#   Xvfb (xvfb-run);
# - auto-quit off in LMMS's settings, or LMMS zeroes some of the effect's
#   blocks once the input has ended;
# - -x 1, no oversampling: by default LMMS renders at twice the rate and
#   resamples;
# - a HOME of its own for LMMS's settings and the Wine prefix, made on the
#   first render (about ten seconds) and used by the rest.
# lmms:amd64 has no VST support at all: it renders the input unchanged and
# exits with status 0, which is why the bypass render is kept for comparison.
# env: LMMS_TIMEOUT, seconds for one render (default 120)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
usage() { sed -n 7p "$0" >&2; exit 2; }
[ $# -ge 4 ] || usage
dll="$1" in="$2" outdir="$3"
shift 3
[ -f "$dll" ] || { echo "render.sh: no plug-in $dll" >&2; exit 1; }
[ -f "$in" ] || { echo "render.sh: no input $in" >&2; exit 1; }
[ -d "$outdir" ] || { echo "render.sh: no folder $outdir" >&2; exit 1; }
timeout="${LMMS_TIMEOUT:-120}"
[[ "$timeout" =~ ^[1-9][0-9]*$ ]] || { echo "render.sh: LMMS_TIMEOUT must be a number of seconds" >&2; exit 2; }

# NAME=RAW0,...,RAW5: a plain name, six raw values from 0 to 1.
raw='(0(\.[0-9]+)?|1(\.0*)?)'
for render in "$@"; do
  if [[ ! "$render" =~ ^[A-Za-z0-9_-]+=$raw(,$raw){5}$ ]] || [ "${render%%=*}" = bypass ]; then
    echo "render.sh: want NAME=RAW0,...,RAW5 (NAME not bypass, raw values from 0 to 1), not '$render'" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/morvanta-lmms.XXXXXX")"
export HOME="$work/home" WINEPREFIX="$work/home/.wine" WINEDEBUG=-all
# No Mono or Gecko installers in the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
# The project names its files by path; the copies here have paths that need
# no quoting in XML or sed.
[[ "$work" =~ ^[A-Za-z0-9_./-]+$ ]] || { echo "render.sh: TMPDIR must be a plain path, not $work" >&2; exit 1; }
cp "$dll" "$work/effect.dll"
cp "$in" "$work/input.wav"
mkdir "$HOME"
printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE lmms-config-file>' '<lmms version="1.2.2">' \
  '  <ui disableautoquit="1"/>' '</lmms>' > "$HOME/.lmmsrc.xml"

# The clip's length in ticks (96 a second at 120 BPM), a little more than the
# file; LMMS renders to the end of the bar (192 ticks) it ends in.
rate="$(soxi -V1 -r "$in")"
frames="$(soxi -V1 -s "$in")"
length=$(((frames * 96 + rate - 1) / rate + 8))

# NAME ON RAW0,...,RAW5
lmmsRender() {
  local name="$1" on="$2" p
  IFS=, read -r -a p <<< "$3"
  sed -e "s|@DLL@|$work/effect.dll|g" -e "s|@WAV@|$work/input.wav|g" -e "s|@ON@|$on|g" -e "s|@LEN@|$length|g" \
      -e "s|@P0@|${p[0]}|g" -e "s|@P1@|${p[1]}|g" -e "s|@P2@|${p[2]}|g" \
      -e "s|@P3@|${p[3]}|g" -e "s|@P4@|${p[4]}|g" -e "s|@P5@|${p[5]}|g" \
      "$here/project.mmp.in" > "$work/$name.mmp"
  # LMMS writes folders of its own into the current one.
  if ! (cd "$work" && timeout "$timeout" xvfb-run -a -s "-screen 0 1280x1024x24" \
          lmms --allowroot render "$work/$name.mmp" -o "$work/$name.wav" -f wav -a -x 1 -s "$rate" \
          < /dev/null > "$work/$name.log" 2>&1) || [ ! -s "$work/$name.wav" ]; then
    echo "render.sh: LMMS did not render $name; the end of its log:" >&2
    grep -v 'Cannot load library /usr/lib/ladspa' "$work/$name.log" | tail -15 >&2
    exit 1
  fi
  mv "$work/$name.wav" "$outdir/$name.wav"
  echo "rendered $outdir/$name.wav"
}

# The first project with the effect switched off.
lmmsRender bypass 0 "${1#*=}"
for render in "$@"; do
  lmmsRender "${render%%=*}" 1 "${render#*=}"
done
