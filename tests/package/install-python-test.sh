#!/usr/bin/env bash
# Installs python3-morvanta as a user would, with apt (which brings the
# Debian packages it depends on), and checks, from a fresh home and another
# directory than the source tree, that Debian's Python imports the installed
# module, that morvanta-batch is on PATH and renders what the release build's
# morvanta-render renders, and that removing the package leaves none of its
# files behind, the byte-compiled ones included.
#
# This changes the machine, so scripts/test-package runs it only in CI or
# when asked (--install). It refuses to run where python3-morvanta is
# installed already, and removes the package again however it ends.
#
# usage: install-python-test.sh PACKAGE.deb RELEASE-BUILD
#   RELEASE-BUILD  a built release tree (morvanta-render, morvanta-demo)
# Prints "ok:" and "FAIL:" lines; exits 1 on any failure.
set -euo pipefail
[ $# -eq 2 ] || { sed -n 13p "$0" >&2; exit 2; }
deb=$(realpath "$1")
reference=$(realpath "$2")
package=python3-morvanta
modules=/usr/lib/python3/dist-packages/morvanta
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
  { echo "install-python-test: no morvanta-render and morvanta-demo in $reference" >&2; exit 2; }
status() { dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || echo not-installed; }

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if [ "$(status)" != not-installed ]; then
  echo "install-python-test: $package is on this machine already ($(status)); not touching an installation the test did not make" >&2
  exit 1
fi
if [ -e "$modules" ]; then
  echo "install-python-test: $modules exists already; not installing over it" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/morvanta-install-python.XXXXXX")
restore() {
  if [ "$(status)" != not-installed ]; then
    echo "install-python-test: removing $package again"
    apt purge "$package" || echo "install-python-test: could not remove $package; remove it by hand" >&2
  fi
  rm -rf "$work"
}
trap restore EXIT

echo "== install"
apt install --no-install-recommends "$deb"
expect "package status" "$(status)" installed
dpkg -L "$package" | grep -v '^/\.$' | while read -r path; do [ -d "$path" ] || echo "$path"; done > "$work/owned.txt"

# A user's view: a fresh home, the ordinary PATH, started away from the
# source tree so that nothing but the installed module can be imported.
home="$work/home"
mkdir -p "$home"
as_user() {
  (cd "$work" && env -u PYTHONPATH -u MORVANTA_BUILD_DIR HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin "$@")
}

echo "== the module"
expect "where Debian's Python finds morvanta" \
  "$(as_user /usr/bin/python3 -c 'import morvanta, os; print(os.path.dirname(morvanta.__file__))' 2>&1)" "$modules"
expect "morvanta-batch on PATH" "$(as_user sh -c 'command -v morvanta-batch')" /usr/bin/morvanta-batch

echo "== morvanta-batch"
"$reference/morvanta-demo" music "$work/music.wav"
mkdir "$work/out"
if as_user morvanta-batch --quiet --workers 1 --set 0=0.8 --set 1=0.7 --set 2=0.4 --set 3=0.6 --set 4=0.45 \
  --set 5=0.9 --output-dir "$work/out" "$work/music.wav" > "$work/batch.log" 2>&1; then
  ok "morvanta-batch renders the file"
else
  cat "$work/batch.log"
  fail "morvanta-batch failed"
fi
"$reference/morvanta-render" --quiet --set 0=0.8 --set 1=0.7 --set 2=0.4 --set 3=0.6 --set 4=0.45 --set 5=0.9 \
  "$work/music.wav" "$work/release.wav" > /dev/null
if cmp -s "$work/out/music.wav" "$work/release.wav"; then ok "it renders what the release build's morvanta-render renders"; else
  fail "the installed morvanta-batch renders differently from the release build's morvanta-render"; fi

echo "== remove"
apt purge "$package"
expect "package status" "$(status)" not-installed
left=0
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  fail "$path is still there"
  left=1
done < "$work/owned.txt"
[ "$left" -eq 1 ] || ok "none of the $(wc -l < "$work/owned.txt") files it installed is left"
if [ -e "$modules" ]; then fail "$modules is still there: $(find "$modules" | head -5 | tr '\n' ' ')"; else
  ok "$modules is gone, byte-compiled files and all"; fi

if [ "$failures" -ne 0 ]; then
  echo "install-python-test: $failures check(s) failed"
  exit 1
fi
echo "install-python-test: all checks passed"
