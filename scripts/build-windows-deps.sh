#!/usr/bin/env bash
# Builds libpng, libjpeg-turbo and expat as static 64-bit Windows libraries from Debian's own
# source packages (Debian's patches applied), with the MinGW-w64 toolchain of the Windows build.
# Debian's JUCE leaves the image libraries out of its modules, the plug-in reads untrusted XML with
# expat, and Debian ships no MinGW builds of any of them.
#
# The sources are fetched with apt-get source through a private deb-src list and private apt state
# folders, so the system's apt configuration stays untouched. Everything lives under
# build/win-deps; a finished prefix is reused until this script or the toolchain file changes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

deps="$KOL_ROOT/build/win-deps"
prefix="$deps/prefix"
toolchain="$KOL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"
stamp="$prefix/.built-by"
recipe="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -d' ' -f1)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    echo "Windows libraries are up to date in $prefix"
    exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/etc/preferences.d" "$deps/src"

# deb-src entries for the same archives and suites that the system uses for binaries.
system_sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$system_sources" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$system_sources" >"$deps/apt/etc/debian-src.sources"
else
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    cat >"$deps/apt/etc/debian-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi

apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$deps/apt/etc"
    -o Dir::Etc::PreferencesParts="$deps/apt/etc/preferences.d"
    -o Dir::State="$deps/apt"
    -o Dir::State::Lists="$deps/apt/lists"
    -o Dir::State::status=/var/lib/dpkg/status
    -o Dir::Cache="$deps/apt/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root)

# The newest source version that the archive actually serves (a security upload's source may
# be missing from a mirror that has its binaries).
fetch_source() {
    local package="$1" version
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V); do
        apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >>"$deps/apt-source.log" 2>&1 && return 0
    done
    echo "cannot fetch the source of $package" >&2
    return 1
}

apt-get "${apt_options[@]}" -qq update
cd "$deps/src"
fetch_source libpng1.6
fetch_source libjpeg-turbo
fetch_source expat
for dsc in *.dsc; do
    dpkg-source --no-check -x "$dsc" >>"$deps/apt-source.log"
done

png_src="$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)"
jpeg_src="$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)"
expat_src="$(find "$deps/src" -maxdepth 1 -type d -name 'expat-*' | head -n1)"
[ -n "$png_src" ] && [ -n "$jpeg_src" ] && [ -n "$expat_src" ] || { echo "apt-get source did not unpack all packages" >&2; exit 1; }

cross_build() {
    local name="$1" source="$2"; shift 2
    cmake -S "$source" -B "$deps/build-$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
        "$@" >"$deps/configure-$name.log"
    cmake --build "$deps/build-$name" --parallel "$KOL_JOBS" >"$deps/build-$name.log"
    cmake --install "$deps/build-$name" >"$deps/install-$name.log"
}

cross_build jpeg "$jpeg_src" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF

cross_build png "$png_src" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

# Debian's expat source keeps the library in a subfolder, as the upstream repository does. The
# plug-in refuses documents with a DTD, so DTD support stays out (Debian's patches test XML_DTD
# with "== 1", which the CMake build's empty definition cannot pass).
cross_build expat "$expat_src/expat" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=ON

# JUCE's JPEG loader asks for the library internals, as Debian's libjpeg62-turbo-dev ships them.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

# The Windows jconfig.h skips its boolean typedef once <windows.h> (rpcndr.h) has declared one.
# C++ code that includes jpeglib.h inside a namespace after <windows.h> (JUCE's JPEG loader) needs
# the typedef in that namespace; repeating a typedef of the same type is valid C++.
jconfig="$prefix/include/jconfig.h"
grep -q '^#ifndef __RPCNDR_H__ ' "$jconfig" || { echo "unexpected $jconfig" >&2; exit 1; }
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus)|' "$jconfig"

echo "$recipe" >"$stamp"
echo "Built static Windows libpng, libjpeg and expat into $prefix"
