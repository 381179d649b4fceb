#!/usr/bin/env bash
# Installs the Debian packages that KOL needs, skipping what is already there.
#   install-deps.sh              building the plug-in and kol-render
#   install-deps.sh --tests      also the tests, benchmarks, sanitizers and fuzzers
#   install-deps.sh --windows    also the Windows cross build and Wine
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache juce-modules-source patch libexpat1-dev)

for option in "$@"; do
    case "$option" in
        --tests)
            # The glyph-fallback tests draw Hebrew, Cyrillic and Japanese text with system fonts, among
            # them faces whose missing-glyph box is empty (URW's); the host tests click and read the
            # screen through Xlib and XTEST; the user journeys run kol-host and Ardour under the
            # openbox window manager and drive them with xdotool; the headless tests watch with strace
            # that nothing reaches for an X server without a display.
            packages+=(libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb xauth libx11-dev libxtst-dev
                       python3-pil python3-numpy python3-fonttools fonts-dejavu-core fonts-ipafont-gothic
                       fonts-urw-base35 openbox xdotool x11-utils ardour strace) ;;
        --windows)
            # The user journeys run under Wine too, with the same window manager and input tools.
            packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                       libz-mingw-w64-dev googletest dpkg-dev wine wine64 python3 xvfb xauth
                       python3-pil openbox xdotool x11-utils) ;;
        *)
            echo "unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# Another package manager (a fresh machine's own updates, often for its first minutes) may hold
# apt's and dpkg's locks: wait for them rather than fail.
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
lock_wait_seconds=600

# The process that holds one of the locks, as "PID (name)"; nothing while they are free.
lock_holder() {
    local lock inode pid
    for lock in "${apt_locks[@]}"; do
        inode=$(stat -c %i "$lock" 2>/dev/null) || continue
        pid=$(awk -v inode="$inode" '$2 != "->" { split($6, id, ":"); if (id[3] == inode) { print $5; exit } }' /proc/locks)
        if [ -n "$pid" ]; then
            echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
            return
        fi
    done
}

wait_deadline=0
wait_for_package_manager() {
    local holder
    while holder=$(lock_holder); [ -n "$holder" ]; do
        if [ "$wait_deadline" -eq 0 ]; then
            echo "Waiting up to $((lock_wait_seconds / 60)) minutes for the package manager, in use by process $holder..."
            wait_deadline=$((SECONDS + lock_wait_seconds))
        elif [ "$SECONDS" -ge "$wait_deadline" ]; then
            echo "The package manager is still in use by process $holder after $((lock_wait_seconds / 60)) minutes." \
                 "Run this again once it has finished." >&2
            exit 1
        fi
        sleep 2
    done
}

# apt-get once the locks are free; again if another package manager took them in between.
apt_get() {
    while true; do
        wait_for_package_manager
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@" && return
        [ -n "$(lock_holder)" ] || exit 1
    done
}

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
