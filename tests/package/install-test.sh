#!/usr/bin/env bash
# Installs the Debian package as a user would and checks, with no
# LXVST_PATH or LV2_PATH set and a fresh home, that the hosts and the tool
# find what it installed: Ardour's scanners and session find Morvanta in
# /usr/lib/vst and /usr/lib/vst3, lv2ls lists its URI, Qtractor's scanner
# lists /usr/lib/clap/Morvanta.clap, morvanta-render from PATH uses the
# installed plug-in and renders what the release build renders, and
# `man morvanta-render` shows the page, and the validators found
# (scripts/validate) pass the installed plug-ins. Then removes the package
# and checks that none of its files and directories stay behind.
#
# This changes the machine, so scripts/test-package runs it only in CI or
# when asked (--install). It refuses to run where morvanta or any of its
# files is installed already, and removes the package again however it ends.
#
# usage: install-test.sh PACKAGE.deb RELEASE-BUILD
#   RELEASE-BUILD  a built release tree (morvanta-render, morvanta-demo)
# Prints "ok:" and "FAIL:" lines; exits 1 on any failure.
set -euo pipefail
[ $# -eq 2 ] || { sed -n 15p "$0" >&2; exit 2; }
deb=$(realpath "$1")
reference=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
uri="urn:ebbelund:morvanta"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# apt-get, its output shown only when it fails.
apt() {
  local log
  log=$(mktemp)
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q "$@" > "$log" 2>&1 ||
    { cat "$log"; rm -f "$log"; return 1; }
  rm -f "$log"
}
[ -x "$reference/morvanta-render" ] && [ -x "$reference/morvanta-demo" ] ||
  { echo "install-test: no morvanta-render and morvanta-demo in $reference" >&2; exit 2; }
status() { dpkg-query -W -f='${db:Status-Status}' morvanta 2> /dev/null || echo not-installed; }

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# The machine as it is: nothing of the package may be there yet.
if [ "$(status)" != not-installed ]; then
  echo "install-test: morvanta is on this machine already ($(status)); not touching an installation the test did not make" >&2
  exit 1
fi
mapfile -t members < <(dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print substr($1, 1, 1) " " $6 }')
before=()
for member in "${members[@]}"; do
  path=${member#? }
  path=${path%/}
  [ -n "$path" ] || continue
  if [ "${member:0:1}" != d ] && [ -e "$path" ]; then
    echo "install-test: $path exists already; not installing over it" >&2
    exit 1
  fi
  [ -e "$path" ] && before+=("$path")
done

work=$(mktemp -d "${TMPDIR:-/tmp}/morvanta-install.XXXXXX")
restore() {
  if [ "$(status)" != not-installed ]; then
    echo "install-test: removing morvanta again"
    apt purge morvanta || echo "install-test: could not remove morvanta; remove it by hand" >&2
  fi
  rm -rf "$work"
}
trap restore EXIT

echo "== install"
apt install --no-install-recommends "$deb"
expect "package status" "$(status)" installed
dpkg -L morvanta | grep -v '^/\.$' > "$work/owned.txt"
while read -r path; do [ -d "$path" ] && [ ! -L "$path" ] && echo "$path"; done < "$work/owned.txt" > "$work/owned-dirs.txt"

# A user's view: a fresh home, the ordinary PATH, no plug-in search paths.
home="$work/home"
mkdir -p "$home/.config/ardour7" "$home/.cache"
as_user() {
  env -u LXVST_PATH -u VST_PATH -u LV2_PATH -u VST3_PATH HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" PATH=/usr/local/bin:/usr/bin:/bin "$@"
}

echo "== Ardour"
if [ -x /usr/lib/ardour7/ardour-vst-scanner ] && command -v ardour7-lua > /dev/null; then
  if as_user "$source/tests/ardour/scan.sh" /usr/lib/vst/Morvanta.so "$home/.cache" > "$work/scan.xml" 2> "$work/scan.log"; then
    entry=$(grep -o '<VST2Info [^>]*' "$work/scan.xml" | head -1)
    expect "name the scanner reports" "$(sed -n 's/.* name="\([^"]*\)".*/\1/p' <<< "$entry")" Morvanta
    id=$(sed -n 's/.* id="\([0-9-]*\)".*/\1/p' <<< "$entry")
    # The session looks in its own default folders; it must list the
    # installed plug-in there and load it by its ID.
    as_user timeout 120 ardour7-lua "$source/tests/ardour/render.lua" "$work/session" 48000 "$id" 0 "$work" info \
      < /dev/null > "$work/session.log" 2>&1 || true
    if grep -q "^DISCOVERED: id=$id name=\"Morvanta\" .* path=/usr/lib/vst/Morvanta.so" "$work/session.log"; then
      ok "Ardour finds Morvanta in /usr/lib/vst by itself"
    else
      grep -E '^(DISCOVERED|RENDER-ERROR)' "$work/session.log" || true
      fail "Ardour's session does not list /usr/lib/vst/Morvanta.so"
    fi
    grep -q '^PLUGIN: name="Morvanta" maker="Ebbelund"' "$work/session.log" && ok "Ardour loads it" ||
      fail "Ardour's session did not load the installed plug-in"
  else
    cat "$work/scan.log"
    fail "Ardour's scanner wrote no entry for /usr/lib/vst/Morvanta.so"
  fi
else
  echo "skipped: Ardour 7 is not installed (./scripts/install-deps ardour)"
fi

echo "== Ardour, VST3"
vst3_module=/usr/lib/vst3/Morvanta.vst3/Contents/x86_64-linux/Morvanta.so
if [ ! -d "$source/source/vst3" ]; then
  echo "skipped: this tree has no VST3 bundle (source/vst3)"
elif [ -x /usr/lib/ardour7/ardour-vst3-scanner ] && command -v ardour7-lua > /dev/null; then
  if as_user "$source/tests/ardour/scan.sh" /usr/lib/vst3/Morvanta.vst3 "$home/.cache" > "$work/scan3.xml" 2> "$work/scan3.log"; then
    entry=$(grep -o '<VST3Info [^>]*' "$work/scan3.xml" | head -1)
    expect "name the VST3 scanner reports" "$(sed -n 's/.* name="\([^"]*\)".*/\1/p' <<< "$entry")" Morvanta
    uid=$(sed -n 's/.* uid="\([0-9A-F]*\)".*/\1/p' <<< "$entry")
    as_user timeout 120 ardour7-lua "$source/tests/ardour/render.lua" "$work/session3" 48000 "vst3:$uid" 0 "$work" info \
      < /dev/null > "$work/session3.log" 2>&1 || true
    if grep -q "^DISCOVERED: id=$uid name=\"Morvanta\" .* path=$vst3_module" "$work/session3.log"; then
      ok "Ardour finds the VST3 bundle in /usr/lib/vst3 by itself"
    else
      grep -E '^(DISCOVERED|RENDER-ERROR)' "$work/session3.log" || true
      fail "Ardour's session does not list $vst3_module"
    fi
    grep -q '^PLUGIN: name="Morvanta" maker="Ebbelund"' "$work/session3.log" && ok "Ardour loads the VST3 plug-in" ||
      fail "Ardour's session did not load the installed VST3 plug-in"
  else
    cat "$work/scan3.log"
    fail "Ardour's VST3 scanner wrote no entry for /usr/lib/vst3/Morvanta.vst3"
  fi
else
  echo "skipped: Ardour 7 is not installed (./scripts/install-deps ardour)"
fi

echo "== LV2"
if [ -d "$source/source/lv2" ]; then
  # grep -c reads to the end: with -q, an early exit could fail the pipe.
  if as_user lv2ls | grep -c -x "$uri" > /dev/null; then ok "lv2ls lists $uri"; else fail "lv2ls does not list $uri"; fi
  expect "the bundle lv2info shows" "$(as_user lv2info "$uri" | sed -n 's/^[[:space:]]*Bundle:[[:space:]]*//p')" \
    file:///usr/lib/lv2/Morvanta.lv2/
else
  echo "skipped: this tree has no LV2 bundle (source/lv2)"
fi

echo "== CLAP"
if [ -d "$source/source/clap" ]; then
  [ -f /usr/lib/clap/Morvanta.clap ] && ok "/usr/lib/clap/Morvanta.clap is there" || fail "no /usr/lib/clap/Morvanta.clap"
  # Qtractor's own scanner, which searches /usr/lib/clap by default.
  scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
  if [ -x "$scanner" ]; then
    expect "what Qtractor's scanner lists" "$(printf 'CLAP:/usr/lib/clap/Morvanta.clap\n' |
      as_user env QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2> /dev/null | grep '^CLAP|' | cut -d'|' -f2-8)" \
      "Morvanta|2:2|0:0|6:0|EXT,RT|/usr/lib/clap/Morvanta.clap|0"
  else
    echo "skipped: Qtractor is not installed (./scripts/install-deps qtractor)"
  fi
else
  echo "skipped: this tree has no CLAP plug-in (source/clap)"
fi

echo "== the validators on the installed plug-ins"
if "$source/scripts/validate" --no-pluginval --vst3 /usr/lib/vst3/Morvanta.vst3 --clap /usr/lib/clap/Morvanta.clap; then
  ok "the validators found pass the installed VST3 bundle and Morvanta.clap"
else
  fail "a validator fails the installed plug-ins"
fi

echo "== morvanta-render"
expect "morvanta-render on PATH" "$(as_user sh -c 'command -v morvanta-render')" /usr/bin/morvanta-render
as_user morvanta-render --list > "$work/list.txt" 2>&1 || true
expect "the plug-in it uses" "$(sed -n 's/^Plug-in  *//p' "$work/list.txt")" /usr/lib/vst/Morvanta.so
"$reference/morvanta-demo" music "$work/music.wav"
settings=(--set 0=0.8 --set 1=0.7 --set 2=0.4 --set 3=0.6 --set 4=0.45 --set 5=0.9)
as_user morvanta-render --quiet "${settings[@]}" "$work/music.wav" "$work/installed.wav" > /dev/null
"$reference/morvanta-render" --quiet "${settings[@]}" "$work/music.wav" "$work/release.wav" > /dev/null
if cmp -s "$work/installed.wav" "$work/release.wav"; then ok "it renders what the release build renders"; else
  fail "the installed tool and plug-in render differently from the release build"; fi

echo "== man"
expect "man -w morvanta-render" "$(as_user man -w morvanta-render 2>&1)" /usr/share/man/man1/morvanta-render.1.gz
if as_user env MANPAGER=cat MANWIDTH=80 man morvanta-render 2>&1 | grep -c 'morvanta-render - run audio files through' > /dev/null; then
  ok "man morvanta-render shows the page"
else
  fail "man morvanta-render does not show the page"
fi

echo "== remove"
apt remove morvanta
expect "package status" "$(status)" not-installed
left=0
while read -r path; do
  if grep -qxF -- "$path" "$work/owned-dirs.txt"; then
    # A directory stays when it was there before or another package has it.
    [ -d "$path" ] || continue
    printf '%s\n' "${before[@]}" | grep -c -x -F -- "$path" > /dev/null && continue
    dpkg -S "$path" > /dev/null 2>&1 && continue
  elif [ ! -e "$path" ] && [ ! -L "$path" ]; then
    continue
  fi
  fail "$path is still there"
  left=1
done < "$work/owned.txt"
[ "$left" -eq 1 ] || ok "none of the $(wc -l < "$work/owned.txt") files and directories it installed is left"

if [ "$failures" -ne 0 ]; then
  echo "install-test: $failures check(s) failed"
  exit 1
fi
echo "install-test: all checks passed"
