#!/usr/bin/env bash
# Checks the Windows zip: exactly the two DLLs, the two Morvanta.clap files,
# the VST3 bundle with both Windows modules, the readme, the licence and
# the runtime's notices, in sorted order and with the commit's time stamp;
# each DLL built for its kind of Windows and naming no directory of the
# build machine; the text files plain text for Notepad, the readme naming
# the version and every parameter the plug-in has and pointing to the
# other two, the licence the source tree's. Unpacks the zip into UNPACKED
# for the Windows check that follows.
#
# usage: check-zip.sh PACKAGE.zip RELEASE-BUILD SOURCE_DATE_EPOCH UNPACKED
#   RELEASE-BUILD  a built release tree (morvanta-render, Morvanta.so)
# Prints "ok:" and "FAIL:" lines; exits 1 on any failure.
set -euo pipefail
[ $# -eq 4 ] || { sed -n 11p "$0" >&2; exit 2; }
zip=$(realpath "$1")
reference=$(realpath "$2")
epoch=$3
unpacked=$4
source=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

version=$("$reference/morvanta-render" --version)
version=${version#morvanta-render }
expect "file name" "$(basename "$zip")" "Morvanta-$version-windows.zip"
vst3_members=""
[ -d "$source/source/vst3" ] &&
  vst3_members="Morvanta.vst3/Contents/x86-win/Morvanta.vst3 Morvanta.vst3/Contents/x86_64-win/Morvanta.vst3 "
members="32-bit/Morvanta.dll 64-bit/Morvanta.dll LICENSE.txt ${vst3_members}NOTICE.txt README.txt "
[ ! -d "$source/source/clap" ] ||
  members="32-bit/Morvanta.clap 32-bit/Morvanta.dll 64-bit/Morvanta.clap 64-bit/Morvanta.dll LICENSE.txt ${vst3_members}NOTICE.txt README.txt "
expect "members" "$(zipinfo -1 "$zip" | tr '\n' ' ')" "$members"
expect "modes" "$(zipinfo -s "$zip" | awk '$1 ~ /^-/ { print $1 }' | sort -u)" "-rw-r--r--"
# A zip stores local time, rounded up to even seconds; the packaging runs in UTC.
expect "time stamps" "$(zipinfo -T -s "$zip" | awk '$1 ~ /^-/ { print $7 }' | sort -u)" \
  "$(date -u -d "@$((epoch + epoch % 2))" '+%Y%m%d.%H%M%S')"

rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"

for kind in "32-bit pei-i386" "64-bit pei-x86-64"; do
  folder=${kind% *}
  dll="$unpacked/$folder/Morvanta.dll"
  expect "format of $folder/Morvanta.dll" "$(objdump -f "$dll" | sed -n 's/.*file format //p')" "${kind#* }"
  if grep -a -c -F "$source" "$dll" > /dev/null; then fail "$folder/Morvanta.dll names $source"; else
    ok "$folder/Morvanta.dll names no build directory"; fi
  clap="$unpacked/$folder/Morvanta.clap"
  if [ -d "$source/source/clap" ]; then
    expect "format of $folder/Morvanta.clap" "$(objdump -f "$clap" | sed -n 's/.*file format //p')" "${kind#* }"
    expect "what $folder/Morvanta.clap exports" "$(objdump -p "$clap" |
      sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | tr '\n' ' ')" "clap_entry "
    if grep -a -c -F "$source" "$clap" > /dev/null; then fail "$folder/Morvanta.clap names $source"; else
      ok "$folder/Morvanta.clap names no build directory"; fi
  fi
done

if [ -n "$vst3_members" ]; then
  for kind in "x86-win pei-i386" "x86_64-win pei-x86-64"; do
    module="$unpacked/Morvanta.vst3/Contents/${kind% *}/Morvanta.vst3"
    expect "format of the VST3 module for ${kind% *}" "$(objdump -f "$module" | sed -n 's/.*file format //p')" "${kind#* }"
    expect "exports of the VST3 module for ${kind% *}" \
      "$(objdump -p "$module" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')" \
      "ExitDll GetPluginFactory InitDll "
    if grep -a -c -F "$source" "$module" > /dev/null; then fail "the VST3 module for ${kind% *} names $source"; else
      ok "the VST3 module for ${kind% *} names no build directory"; fi
  done
fi

for text in LICENSE.txt NOTICE.txt README.txt; do
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$unpacked/$text"; then fail "$text is not plain ASCII text"; else
    ok "$text is plain ASCII text"; fi
  expect "$text lines without a Windows line end" "$(grep -c -v $'\r$' "$unpacked/$text" || true)" 0
done
if tr -d '\r' < "$unpacked/LICENSE.txt" | cmp -s - "$source/LICENSE"; then ok "LICENSE.txt is LICENSE"; else
  fail "LICENSE.txt is not the source tree's LICENSE with Windows line ends"; fi
readme="$unpacked/README.txt"
grep -q "Morvanta $version" "$readme" && ok "README.txt names version $version" ||
  fail "README.txt does not name version $version"
for text in LICENSE.txt NOTICE.txt; do
  grep -q "$text" "$readme" && ok "README.txt points to $text" || fail "README.txt does not point to $text"
done
"$reference/morvanta-render" --list --plugin "$reference/Morvanta.so" |
  awk '/^#  *Name/ { table = 1; next } table { print $2 }' > "$unpacked.names"
unexplained=0
while read -r name; do
  grep -q "^  $name  " "$readme" || { fail "README.txt does not explain the parameter $name"; unexplained=1; }
done < "$unpacked.names"
[ "$unexplained" -eq 1 ] || ok "README.txt explains each parameter: $(tr '\n' ' ' < "$unpacked.names")"
rm -f "$unpacked.names"

if [ "$failures" -ne 0 ]; then
  echo "check-zip: $failures check(s) failed"
  exit 1
fi
echo "check-zip: all checks passed"
