# What the package checks share, sourced by each: ok and FAIL lines, counted
# in failures, and lintian's verdict on a package.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
expect() { # WHAT GOT WANTED
  if [ "$2" = "$3" ]; then ok "$1 is '$3'"; else fail "$1 is '$2', not '$3'"; fi
}

# Errors and warnings fail; anything lintian only mentions is shown.
check_lintian() { # PACKAGE WORK-DIRECTORY
  echo "== lintian"
  lintian --display-info --pedantic "$1" 2>&1 | grep -v 'running with root privileges' > "$2/lintian.txt" || true
  sed 's/^/lintian: /' "$2/lintian.txt"
  if grep -q '^[EW]:' "$2/lintian.txt"; then fail "lintian reports errors or warnings"; else ok "no lintian errors or warnings"; fi
}
