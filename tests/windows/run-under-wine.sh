#!/usr/bin/env bash
# Runs a Windows test program through the Wine command line given and passes on its output and
# exit status. Wine now and then ends a program while starting it, before the program has written
# a single line (GoogleTest writes and flushes its first line as soon as the run begins): such a
# run is started once more, and the output says so. Any run that wrote something counts as it is.
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT

for attempt in 1 2; do
    "$@" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" -eq 2 ]; then
        exit "$status"
    fi
    echo "run-under-wine: the program ended with status $status before writing anything; starting it once more"
done
