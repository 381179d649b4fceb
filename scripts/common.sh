# Shared settings for the build scripts.
KOL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KOL_JOBS="${KOL_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$KOL_ROOT"

# Configures and builds one configuration: kol_build <folder> [cmake options...]
kol_build() {
    local folder="$1"; shift
    cmake -S "$KOL_ROOT" -B "$KOL_ROOT/build/$folder" -G Ninja "$@"
    cmake --build "$KOL_ROOT/build/$folder" --parallel "$KOL_JOBS"
}
