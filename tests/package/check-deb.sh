#!/usr/bin/env bash
# Checks the Debian package without installing it: lintian, the control
# fields, what it holds with which owners, modes and time stamps, that no
# binary names the build machine's directories, and that the tool and the
# plug-ins unpacked from it render exactly what the tested release build
# renders.
#
# usage: check-deb.sh PACKAGE.deb RELEASE-BUILD SOURCE_DATE_EPOCH [ARCH]
#   RELEASE-BUILD  a built release tree (morvanta-render, Morvanta.so, morvanta-demo,
#                  lv2/Morvanta.lv2)
#   ARCH           the package's architecture, by default this machine's; for
#                  arm64 the unpacked tool runs under qemu-aarch64-static, its
#                  libraries are found by the arm64 loader, and its renders
#                  are compared with those of RELEASE-BUILD, an x86-64 build;
#                  the LV2 bundle, which lv2apply here cannot load, is left to
#                  scripts/test-arm64
# Prints "ok:" and "FAIL:" lines; exits 1 on any failure.
set -euo pipefail
[ $# -eq 3 ] || [ $# -eq 4 ] || { sed -n 8p "$0" >&2; exit 2; }
deb=$(realpath "$1")
reference=$(realpath "$2")
epoch=$3
arch=${4:-$(dpkg --print-architecture)}
run=()
libraries() { ldd "$1"; }
vst3_folder=x86_64-linux
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  [ "$arch" = arm64 ] || { echo "check-deb.sh: cannot run $arch binaries here" >&2; exit 2; }
  run=(qemu-aarch64-static)
  libraries() { qemu-aarch64-static /lib/ld-linux-aarch64.so.1 --list "$1"; }
  vst3_folder=aarch64-linux
fi
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/morvanta-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

check_lintian "$deb" "$work"

echo "== control"
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -x "$deb" "$work/root"
tool="$work/root/usr/bin/morvanta-render"
version=$("${run[@]}" "$tool" --version)
version=${version#morvanta-render }
expect "Package" "$(field Package)" morvanta
expect "Version" "$(field Version)" "$version"
expect "Architecture" "$(field Architecture)" "$arch"
expect "Section" "$(field Section)" sound
expect "file name" "$(basename "$deb")" "morvanta_${version}_$arch.deb"
depends=$(field Depends)
echo "Depends: $depends"
# Every library a binary of the package needs, where the loader finds it,
# comes from a package it depends on, wherever the binary lies.
unmet=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  for library in $(readelf -dW "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # The loader itself (needed by a binary that uses thread-local storage)
    # is listed by its path alone.
    path=$(libraries "$file" | awk -v library="$library" '
      $1 == library { print $3 }
      $1 ~ /^\// && substr($1, length($1) - length(library)) == "/" library { print $1 }')
    [ -n "$path" ] || { fail "${file#"$work/root"} needs $library, which the loader does not find"; unmet=1; continue; }
    # With /usr merged, dpkg knows a library under /lib or /usr/lib, as it was packaged.
    owner=$({ dpkg -S "$path" || dpkg -S "/usr$path" || dpkg -S "${path#/usr}"; } 2> /dev/null | head -1 | cut -d: -f1 || true)
    if [ -z "$owner" ]; then
      fail "${file#"$work/root"} needs $library ('$path'), which no installed package holds"
      unmet=1
    elif [[ ", $depends," != *", $owner "* && ", $depends," != *", $owner,"* ]]; then
      fail "${file#"$work/root"} needs $library from $owner, which Depends does not name"
      unmet=1
    fi
  done
done < <(find "$work/root" -type f -print0)
[ "$unmet" -eq 1 ] || ok "every library the binaries need comes from a package in Depends"

echo "== contents"
# Files with mode and owner; directories only count through their files.
dpkg-deb -c "$deb" > "$work/listing.txt"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $2, $6 }' "$work/listing.txt" > "$work/files.txt"
grep -v -e ' usr/lib/lv2/' -e ' usr/lib/vst3/' "$work/files.txt" > "$work/plain.txt" || true
cat > "$work/plain.want" << 'EOF'
-rwxr-xr-x root/root usr/bin/morvanta-render
-rw-r--r-- root/root usr/lib/vst/Morvanta.so
-rw-r--r-- root/root usr/share/doc/morvanta/README.md.gz
-rw-r--r-- root/root usr/share/doc/morvanta/changelog.gz
-rw-r--r-- root/root usr/share/doc/morvanta/copyright
-rw-r--r-- root/root usr/share/doc/morvanta/docs/formats.md.gz
-rw-r--r-- root/root usr/share/doc/morvanta/docs/render.md.gz
-rw-r--r-- root/root usr/share/man/man1/morvanta-render.1.gz
EOF
if [ -d "$source/source/clap" ]; then
  echo '-rw-r--r-- root/root usr/lib/clap/Morvanta.clap' >> "$work/plain.want"
  LC_ALL=C sort -k3 -o "$work/plain.want" "$work/plain.want"
fi
if diff -u "$work/plain.want" "$work/plain.txt"; then ok "the files, owners and modes outside the LV2 and VST3 bundles"; else
  fail "the package holds (+) what it should not, or lacks (-) what it should"; fi
grep ' usr/lib/lv2/' "$work/files.txt" > "$work/lv2.txt" || true
if [ -d "$source/source/lv2" ]; then
  for file in manifest.ttl Morvanta.ttl; do
    grep -qx -- "-rw-r--r-- root/root usr/lib/lv2/Morvanta.lv2/$file" "$work/lv2.txt" ||
      fail "no usr/lib/lv2/Morvanta.lv2/$file (mode 644, root)"
  done
  if grep -v -e '^-rw-r--r-- root/root usr/lib/lv2/Morvanta\.lv2/' "$work/lv2.txt"; then
    fail "files under usr/lib/lv2 outside Morvanta.lv2/ or with another mode or owner (above)"
  fi
  ok "the LV2 bundle: $(wc -l < "$work/lv2.txt") files in usr/lib/lv2/Morvanta.lv2/"
else
  expect "files under usr/lib/lv2 of a tree without source/lv2" "$(wc -l < "$work/lv2.txt")" 0
fi
grep ' usr/lib/vst3/' "$work/files.txt" > "$work/vst3.txt" || true
if [ -d "$source/source/vst3" ]; then
  expect "the VST3 bundle" "$(cat "$work/vst3.txt")" \
    "-rw-r--r-- root/root usr/lib/vst3/Morvanta.vst3/Contents/$vst3_folder/Morvanta.so"
  expect "what the VST3 module exports" \
    "$(nm -D --defined-only "$work/root/usr/lib/vst3/Morvanta.vst3/Contents/$vst3_folder/Morvanta.so" | awk '{ print $3 }' | sort | tr '\n' ' ')" \
    "GetPluginFactory ModuleEntry ModuleExit "
else
  expect "files under usr/lib/vst3 of a tree without source/vst3" "$(wc -l < "$work/vst3.txt")" 0
fi
# dpkg-deb writes each directory's entries sorted by name.
awk '{ print $6 }' "$work/listing.txt" > "$work/order.txt"
if sed 's|/|\x01|g' "$work/order.txt" | LC_ALL=C sort -c 2> /dev/null; then ok "the archive members are sorted"; else
  fail "the archive members are not in sorted order"; fi
stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -t -v --full-time --utc | awk '{ print $4 " " $5 }' | sort -u)
expect "every member's time stamp" "$stamps" "$(date -u -d "@$epoch" '+%F %T')"

echo "== build paths"
# The source and build trees of this machine appear in no file (the
# compressed ones unpacked).
found=0
while IFS= read -r -d '' file; do
  # grep -c reads to the end: with -q, an early exit would fail the pipe.
  if { if [[ $file == *.gz ]]; then gzip -dc "$file"; else cat "$file"; fi; } | grep -a -c -F "$source" > /dev/null; then
    fail "${file#"$work/root"} names $source"
    found=1
  fi
done < <(find "$work/root" -type f -print0)
[ "$found" -eq 1 ] || ok "no file names $source"

echo "== the unpacked tool and plug-in"
expect "morvanta-render --version" "$("${run[@]}" "$tool" --version)" "morvanta-render $version"
"${run[@]}" "$tool" --list > "$work/list.txt" 2>&1 || true
expect "the plug-in the unpacked tool picks" "$(sed -n 's/^Plug-in  *//p' "$work/list.txt")" \
  "$work/root/usr/lib/vst/Morvanta.so"
"$reference/morvanta-demo" music "$work/music.wav"
# The settings of the Ardour host test: the direct and the oversampled path.
render_both() { # NAME SETTINGS...
  local name=$1
  shift
  "${run[@]}" "$tool" --quiet "$@" "$work/music.wav" "$work/$name-package.wav" > /dev/null
  "$reference/morvanta-render" --quiet "$@" "$work/music.wav" "$work/$name-release.wav" > /dev/null
  if cmp -s "$work/$name-package.wav" "$work/$name-release.wav"; then
    ok "the $name render is the release build's, byte for byte"
  else
    fail "the $name render of the packaged tool and plug-in differs from the release build's"
  fi
}
render_both direct --set 0=0.62 --set 1=0.85 --set 2=0.55 --set 3=0.35 --set 4=0.6 --set 5=0.2
render_both oversampled --set 0=0.8 --set 1=0.7 --set 2=0.4 --set 3=0.6 --set 4=0.45 --set 5=0.9
if [ -d "$source/source/lv2" ] && [ ${#run[@]} -ne 0 ]; then
  echo "not here: the LV2 renders through lv2apply, which loads only $(dpkg --print-architecture) bundles"
elif [ -d "$source/source/lv2" ]; then
  # The LV2 plug-in the same way, through Debian's lv2apply: the bundle
  # unpacked from the package against the release build's.
  lv2_both() { # NAME PORT VALUE...
    local name=$1 controls=()
    shift
    while [ $# -ge 2 ]; do controls+=(-c "$1" "$2"); shift 2; done
    lv2render() { LV2_PATH="$1" HOME="$work" lv2apply -i "$work/music.wav" -o "$2" "${controls[@]}" "$uri" > /dev/null; }
    lv2render "$work/root/usr/lib/lv2" "$work/lv2-$name-package.wav"
    lv2render "$reference/lv2" "$work/lv2-$name-release.wav"
    # lv2apply's files carry the time they were written (in a PEAK chunk), so
    # the two are compared from their data chunk on.
    local data
    data=$(grep -obUa data "$work/lv2-$name-package.wav" | head -1 | cut -d: -f1)
    if [ -n "$data" ] && cmp -s -i "$data" "$work/lv2-$name-package.wav" "$work/lv2-$name-release.wav"; then
      ok "the LV2 $name render is the release build's, byte for byte"
    else
      fail "the LV2 $name render of the packaged bundle differs from the release build's"
    fi
  }
  uri=urn:ebbelund:morvanta
  lv2_both direct drive 24 lfo_rate 1.5 lfo_depth 0.5 gain -3
  lv2_both oversampled drive 40 lfo_offset 0.25 gain -9 oversample 1
fi

if [ -d "$source/source/clap" ]; then
  expect "what usr/lib/clap/Morvanta.clap exports" \
    "$(nm -D --defined-only "$work/root/usr/lib/clap/Morvanta.clap" | awk '{ print $3 }' | tr '\n' ' ')" "clap_entry "
fi

echo "== manual page"
page="$work/root/usr/share/man/man1/morvanta-render.1.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" > "$work/man.txt" 2> "$work/man.log" || true
if [ -s "$work/man.log" ]; then fail "man reports problems with the page:"; cat "$work/man.log"; else
  ok "man formats the page without a warning"; fi
grep -q "morvanta-render $version" "$work/man.txt" || fail "the page does not carry version $version"
# The page lists every option the tool's --help gives.
missing=$("${run[@]}" "$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | while read -r option; do
  grep -q -- "$option" "$work/man.txt" || echo "$option"; done)
if [ -z "$missing" ]; then ok "the page has every option of --help"; else fail "the page lacks" $missing; fi

if [ "$failures" -ne 0 ]; then
  echo "check-deb: $failures check(s) failed"
  exit 1
fi
echo "check-deb: all checks passed"
