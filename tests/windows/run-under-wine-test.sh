#!/usr/bin/env bash
# Checks run-under-wine.sh with stand-in programs: which runs are started once more, and what
# status and output come out.
set -u
launcher="$(dirname "${BASH_SOURCE[0]}")/run-under-wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in program: each start takes the next line of its script, "status output" (output may be
# empty), and counts its starts.
fake() {
    printf '%s\n' "$@" >"$work/script"
    : >"$work/starts"
}
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
dir=$(dirname "$0")
echo start >>"$dir/starts"
line=$(sed -n "$(wc -l <"$dir/starts")p" "$dir/script")
case "$line" in *" "*) echo "${line#* }" ;; esac
exit "${line%% *}"
PROGRAM
chmod +x "$work/program"

check() { # name, expected status, expected starts, expected text in the output (or "")
    local out status starts
    out=$("$launcher" "$work/program" 2>&1)
    status=$?
    starts=$(wc -l <"$work/starts")
    if [ "$status" != "$2" ] || [ "$starts" != "$3" ] || { [ -n "$4" ] && [[ "$out" != *"$4"* ]]; }; then
        echo "FAILED: $1: status $status, $starts start(s), output: $out"
        failures=$((failures + 1))
    fi
}

fake "0 [  PASSED  ] 1 test."
check "a passing run" 0 1 "PASSED"
fake "1 [  FAILED  ] 1 test"
check "a failing run that wrote something is not started again" 1 1 "FAILED"
fake "3" "0 [  PASSED  ] 1 test."
check "a silent start-up failure is started once more" 0 2 "starting it once more"
fake "3" "5"
check "two silent failures give the second status" 5 2 ""
fake "0"
check "a silent success is not started again" 0 1 ""

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
