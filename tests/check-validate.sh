#!/usr/bin/env bash
# scripts/validate's verdicts, with stand-ins for the validators that print
# what the real ones print: a clean run passes; a failed or crashed test, a
# warning but the timing test's, a VST3 failure or 64-bit suites that
# processed nothing, and pluginval without SUCCESS fail; exactly the two
# subnormal tests are left out; a validator not found is skipped with a line,
# one a variable names but that is missing fails; the Windows validators get
# the bundle as a Windows path.
#
# usage: tests/check-validate.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
validate="$here/../scripts/validate"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-validate.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

mkdir -p "$work/Morvanta.vst3/Contents/x86_64-linux" "$work/Morvanta.vst3/Contents/x86-win" "$work/bin"
touch "$work/Morvanta.vst3/Contents/x86_64-linux/Morvanta.so" "$work/Morvanta.vst3/Contents/x86-win/Morvanta.vst3"
touch "$work/Morvanta.clap"

# The VST3 validator: prints $VST3_OUTPUT's text, exits $VST3_STATUS.
cat > "$work/vst3-validator" <<'EOF'
#!/bin/sh
printf "%s\n" "$*" >> "$ARGS_LOG"
printf '%b\n' "${VST3_OUTPUT:-Result: 47 tests passed, 0 tests failed}"
exit "${VST3_STATUS:-0}"
EOF
# clap-validator: the JSON report of $CLAP_RESULTS (name:code,...), its
# arguments logged.
cat > "$work/clap-validator" <<'EOF'
#!/bin/sh
printf "%s\n" "$*" >> "$ARGS_LOG"
/usr/bin/python3 - "${CLAP_RESULTS:-scan-time:success,process-audio-basic-in-place:success}" <<'PY'
import json, sys
results = []
for item in sys.argv[1].split(","):
    name, code = item.split(":")
    results.append({"test": {"plugin": {"test": name, "plugin": "x"}},
                    "status": {"code": code, "details": None if code == "success" else "why"},
                    "duration": {"secs": 0, "nanos": 1}})
print(json.dumps({"results": results}, indent=2))
PY
echo "log line" >&2
EOF
cat > "$work/pluginval" <<'EOF'
#!/bin/sh
echo "Random seed: 0x1234"
printf '%b\n' "${PLUGINVAL_OUTPUT:-Completed tests\nSUCCESS}"
EOF
# Wine runs the Windows program it is given.
cat > "$work/bin/wine" <<'EOF'
#!/bin/sh
exec "$@"
EOF
cp "$work/vst3-validator" "$work/vst3-validator-x86.exe"
chmod +x "$work"/vst3-validator* "$work/clap-validator" "$work/pluginval" "$work/bin/wine"

export ARGS_LOG="$work/args" VALIDATOR_TOOLS="$work"
# Runs scripts/validate with these variables; the output in $work/out.
run() { # EXPECTED-STATUS LABEL ARGS... (after --, variables)
  local expected="$1" label="$2" status=0
  shift 2
  local args=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  : > "$ARGS_LOG"
  env "$@" "$validate" "${args[@]}" > "$work/out" 2>&1 || status=$?
  if [ "$status" -eq "$expected" ]; then ok "$label (exit status $status)"; else
    fail "$label: exit status $status, not $expected"
    sed 's/^/    /' "$work/out"
  fi
}
has() { # LABEL PATTERN
  if grep -q -e "$2" "$work/out"; then ok "$1"; else fail "$1: no line matching '$2'"; sed 's/^/    /' "$work/out"; fi
}
bundle=(--vst3 "$work/Morvanta.vst3" --clap "$work/Morvanta.clap")

run 0 "clean runs pass" "${bundle[@]}"
has "the plain VST3 run passes" "^pass: vst3-validator $work/Morvanta.vst3: 47 tests passed"
has "the -e VST3 run passes" "^pass: vst3-validator -e "
has "clap-validator passes" "^pass: clap-validator .*2 tests run, 2 success"
has "the subnormal tests are shown" "^note: left out: "
if grep -qxF -- "validate --json -x ^(process-sleep-constant-mask|process-sleep-process-status)\$ $work/Morvanta.clap" "$ARGS_LOG"; then
  ok "exactly the two subnormal tests are left out"
else
  fail "clap-validator was not run with the two subnormal tests left out: $(cat "$ARGS_LOG")"
fi
if command -v xvfb-run > /dev/null; then
  has "pluginval passes" "^pass: pluginval .*(seed 0x1234).*SUCCESS"
else
  has "pluginval is skipped without xvfb-run" "^skipped: pluginval"
fi

run 1 "a failed clap test fails the run" "${bundle[@]}" --no-pluginval -- \
  CLAP_RESULTS=scan-time:success,param-conversions:failed
has "and says which" "param-conversions failed: why"
run 1 "a crashed clap test fails the run" "${bundle[@]}" --no-pluginval -- CLAP_RESULTS=state-invalid-random:crashed
run 0 "the timing test's warning does not" "${bundle[@]}" --no-pluginval -- \
  CLAP_RESULTS=process-audio-denormals:warning,scan-time:success
run 1 "another warning does" "${bundle[@]}" --no-pluginval -- CLAP_RESULTS=scan-time:warning
run 0 "skipped clap tests do not" "${bundle[@]}" --no-pluginval -- CLAP_RESULTS=preset-discovery-crawl:skipped
run 1 "a failed VST3 test fails the run" "${bundle[@]}" --no-pluginval -- \
  "VST3_OUTPUT=Result: 46 tests passed, 1 tests failed"
run 1 "a VST3 validator that exits non-zero fails the run" "${bundle[@]}" --no-pluginval -- VST3_STATUS=1
run 1 "64-bit suites that process nothing fail the run" "${bundle[@]}" --no-pluginval -- \
  "VST3_OUTPUT=64bit Audio Processing not supported\nResult: 47 tests passed, 0 tests failed"
if command -v xvfb-run > /dev/null; then
  run 1 "pluginval without SUCCESS fails the run" --vst3 "$work/Morvanta.vst3" -- \
    "PLUGINVAL_OUTPUT=!!! Test 1 failed\nFAILED"
fi

run 0 "validators not found are skipped" "${bundle[@]}" -- VALIDATOR_TOOLS="$work/none"
has "with a line for each" "^skipped: vst3-validator: not found"
has "clap-validator too" "^skipped: clap-validator: not found"
run 1 "a variable naming a missing validator fails" "${bundle[@]}" --no-pluginval -- CLAP_VALIDATOR="$work/none"

run 0 "the Windows validator under Wine" --windows "$work/Morvanta.vst3" -- PATH="$work/bin:$PATH"
has "passes the x86-win module" "^pass: vst3-validator-x86.exe -e .*(x86-win)"
has "skips the missing x86_64-win module" "^skipped: .* has no x86_64-win module"
windows_path="Z:${work//\//\\}\\Morvanta.vst3"
if grep -qxF -- "-e $windows_path" "$ARGS_LOG"; then ok "it gets the bundle as a Windows path"; else
  fail "the Windows validator got $(cat "$ARGS_LOG"), not $windows_path"
fi
run 1 "a failing Windows validator fails the run" --windows "$work/Morvanta.vst3" -- PATH="$work/bin:$PATH" \
  "VST3_OUTPUT=Result: 536 tests passed, 1 tests failed"

[ "$failures" -eq 0 ] && echo "check-validate: all passed"
[ "$failures" -eq 0 ]
