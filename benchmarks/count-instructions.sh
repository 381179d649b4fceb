#!/usr/bin/env bash
# Counts the instructions the plug-in spends per stereo frame, under callgrind: 5 s of stereo audio at
# 48 kHz in blocks of 128, through the built KOL.vst3 loaded with JUCE's VST3 hosting
# (kol_hosted_run). Only the plug-in's own VST3 process call and what it calls are counted, so the
# host's work is left out. Two runs: the defaults (steady) and the drive automated every block (the
# per-sample path).
#
#   benchmarks/count-instructions.sh [--functions]
#
# It builds its own Release configuration with debug info in build/callgrind (the same code as
# build/release); --functions also lists the costliest functions of each run. The callgrind files
# stay in build/callgrind/counts for callgrind_annotate.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

functions=0
for arg in "$@"; do
    case "$arg" in
        --functions) functions=1 ;;
        *) echo "usage: $0 [--functions]" >&2; exit 2 ;;
    esac
done

build="$KOL_ROOT/build/callgrind"
counts="$build/counts"

cmake -S "$KOL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
      -DKOL_BUILD_TESTS=OFF -DKOL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$KOL_JOBS" --target KOL_VST3 kol_hosted_run >/dev/null
mkdir -p "$counts"

count() {
    local name="$1"; shift
    local out="$counts/$name.callgrind"
    local log
    log="$(valgrind --tool=callgrind --callgrind-out-file="$out" \
                    --toggle-collect='juce::JuceVST3Component::process(*' \
                    "$build/benchmarks/kol_hosted_run" --seconds 5 --rate 48000 --block 128 "$@" 2>/dev/null)"
    local frames instructions
    frames="$(sed -n 's/^Processed \([0-9]*\) stereo frames.*/\1/p' <<<"$log")"
    instructions="$(sed -n 's/^summary: \([0-9]*\).*/\1/p' "$out")"

    if [[ -z $frames ]]; then
        # valgrind stops a program at an instruction it cannot decode, before the run's last line.
        echo "$name: the run did not finish under valgrind" >&2
        exit 1
    fi

    awk -v name="$name" -v ir="$instructions" -v frames="$frames" \
        'BEGIN { printf "%-10s %6.1f instructions per stereo frame (%d over %d frames)\n", name, ir / frames, ir, frames }'

    if [[ $functions == 1 ]]; then
        # Self cost per function, summed over the source files inlined into it.
        callgrind_annotate --inclusive=no --auto=no --threshold=100 "$out" 2>/dev/null \
            | awk -v frames="$frames" '
                  /^ *[0-9,]+ / && !/PROGRAM TOTALS/ {
                      ir = $1; gsub(",", "", ir)
                      line = $0; sub(/^ *[0-9,]+ +(\([ 0-9.%]*\) +)?/, "", line)
                      sub(/^[^:]*:/, "", line); sub(/ \[[^]]*\]$/, "", line)
                      cost[line] += ir
                  }
                  END { for (f in cost) printf "%9.1f  %s\n", cost[f] / frames, substr(f, 1, 110) }' \
            | sort -rn | head -12
    fi
}

count steady
count automated --automate
