#!/usr/bin/env bash
# Checks the python3-morvanta package without installing it: lintian, the
# control fields, what it holds with which modes and time stamps, no build
# paths, and that the module unpacked from it, run by /usr/bin/python3,
# renders what the tested release build's morvanta-render renders, alone
# and through morvanta-batch.
#
# usage: check-python-deb.sh PACKAGE.deb RELEASE-BUILD SOURCE_DATE_EPOCH
# Prints "ok:" and "FAIL:" lines; exits 1 on any failure.
set -euo pipefail
[ $# -eq 3 ] || { sed -n 8p "$0" >&2; exit 2; }
deb=$(realpath "$1")
reference=$(realpath "$2")
epoch=$3
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/morvanta-python-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

check_lintian "$deb" "$work"

echo "== control"
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -x "$deb" "$work/root"
version=$("$reference/morvanta-render" --version)
version=${version#morvanta-render }
expect "Package" "$(field Package)" python3-morvanta
expect "Version" "$(field Version)" "$version"
expect "Section" "$(field Section)" python
expect "file name" "$(basename "$deb")" "python3-morvanta_${version}_$(dpkg --print-architecture).deb"
depends=$(field Depends)
echo "Depends: $depends"
for package in python3-numpy python3-soundfile python3-distributed 'python3 (>= ' 'python3 (<< ' libsndfile1; do
  case ", $depends" in
    *", $package"*) ok "Depends names $package" ;;
    *) fail "Depends does not name $package" ;;
  esac
done

echo "== contents"
dpkg-deb -c "$deb" > "$work/listing.txt"
site=usr/lib/python3/dist-packages/morvanta
for file in usr/bin/morvanta-batch "$site/__init__.py" "$site/batch.py" usr/share/man/man1/morvanta-batch.1.gz \
  usr/share/doc/python3-morvanta/copyright usr/share/doc/python3-morvanta/changelog.gz \
  usr/share/doc/python3-morvanta/docs/python.md.gz; do
  if grep -q " \./$file\$" "$work/listing.txt"; then ok "holds /$file"; else fail "no /$file"; fi
done
extension=$(grep -c " \./$site/_engine\.cpython-[0-9]*-[a-z0-9_]*-linux-gnu\.so\$" "$work/listing.txt" || true)
expect "extensions morvanta/_engine for this Python" "$extension" 1
owners=$(awk '{ print $2 }' "$work/listing.txt" | sort -u)
expect "owners" "$owners" root/root
stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -t -v --full-time --utc | awk '{ print $4 " " $5 }' | sort -u)
expect "every member's time stamp" "$stamps" "$(date -u -d "@$epoch" '+%F %T')"
found=0
while IFS= read -r -d '' file; do
  if grep -qaF -e "$source" -e "$reference" "$file"; then fail "${file#"$work/root"} names a build directory"; found=1; fi
done < <(find "$work/root" -type f -print0)
[ "$found" -eq 1 ] || ok "no file names the source or build directory"

echo "== the unpacked module"
export PYTHONPATH="$work/root/$site/.."
/usr/bin/python3 - "$work" "$reference/morvanta-render" <<'PYTHON' && ok "render_file and morvanta-batch give morvanta-render's bits" || fail "the unpacked module renders otherwise"
import os, subprocess, sys
import numpy as np, soundfile
import morvanta
work, tool = sys.argv[1], sys.argv[2]
assert morvanta.__file__.startswith(work), morvanta.__file__
rng = np.random.default_rng(7)
for name, subtype in (("a.wav", "FLOAT"), ("b.flac", "PCM_24")):
    soundfile.write(os.path.join(work, name), (rng.standard_normal((20000, 2)) * 0.3).astype(np.float32), 48000,
                    subtype=subtype)
inputs = [os.path.join(work, n) for n in ("a.wav", "b.flac")]
for folder in ("tool", "batch"):
    os.mkdir(os.path.join(work, folder))
subprocess.run([tool, "--quiet", "--set", "Drive=0.6", "--output-dir", os.path.join(work, "tool"), *inputs], check=True)
subprocess.run([sys.executable, os.path.join(work, "root/usr/bin/morvanta-batch"), "--quiet", "--workers", "2",
                "--set", "drive=0.6", "--output-dir", os.path.join(work, "batch"), *inputs], check=True,
               stdout=subprocess.DEVNULL)
for path in inputs:
    single = os.path.join(work, "single-" + os.path.basename(path))
    morvanta.render_file(path, single, drive=0.6)
    want = soundfile.read(os.path.join(work, "tool", os.path.basename(path)), dtype="float32")[0]
    for got in (single, os.path.join(work, "batch", os.path.basename(path))):
        data = soundfile.read(got, dtype="float32")[0]
        assert data.shape == want.shape and np.array_equal(data.view(np.uint32), want.view(np.uint32)), got
PYTHON

if [ "$failures" -ne 0 ]; then
  echo "check-python-deb.sh: $failures failures"
  exit 1
fi
echo "check-python-deb.sh: all passed"
