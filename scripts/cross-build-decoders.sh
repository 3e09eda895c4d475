#!/usr/bin/env bash
# Cross-builds the static libraries tavctl.exe reads Ogg Vorbis, Opus and AIFF
# with, for both MinGW targets: libsndfile over libogg, libvorbis and opus.
# Debian ships no MinGW builds of them, so they are built here from Debian's
# own source packages (its patches applied) into build/third-party/<target>,
# where the toolchain files of the Windows presets look. libFLAC is built too
# only because libsndfile 1.2 takes Ogg and Opus only together with FLAC (one
# switch for all of them); FLAC files still go to Media Foundation.
#
# A stamp per target, library and version (holding the options it was built
# with) skips what is built already; rebuilding one library rebuilds those
# after it. Quiet on success; a failing step prints its log.
# Usage: cross-build-decoders.sh   (setup.sh runs it once the tools are in)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
top=$root/build/third-party
TARGETS=(i686-w64-mingw32 x86_64-w64-mingw32)

# Source package | how it builds | its options beyond the common ones, in
# build order: each finds the ones before it. Stack protection and source
# fortification are off because MinGW's need libssp linked into every program
# that takes these libraries.
# Opus's source package lacks a file its CMake build needs: it builds with
# its configure script. libsndfile's own search for libFLAC does not say it
# is static, which a Windows build must be told.
LIBRARIES=(
    "libogg|cmake|-DINSTALL_DOCS=OFF"
    "flac|cmake|-DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF
      -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF"
    "libvorbis|cmake|"
    "opus|configure|--disable-doc --disable-extra-programs --disable-stack-protector
      CPPFLAGS=-D_FORTIFY_SOURCE=0"
    "libsndfile|cmake|-DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DENABLE_MPEG=OFF
      -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Sndio=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_C_FLAGS=-DFLAC__NO_DLL"
)
CMAKE_COMMON="-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF"
CONFIGURE_COMMON="--disable-shared --enable-static --quiet"

# The version of a source package that apt offers.
version_of() {
    apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2; exit }'
}

# Runs a step with its output in LOG; on failure shows the log and stops.
logged() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        echo "cross-build-decoders: failed: $*" >&2
        tail -n 60 "$log" >&2
        echo "cross-build-decoders: the whole log is $log" >&2
        exit 1
    fi
}

# The unpacked source of PACKAGE at VERSION, fetched once for both targets.
source_of() {
    local package=$1 version=$2 dir=$top/sources/$1_$2
    if [ ! -e "$dir/.unpacked" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        logged "$top/logs/$package-source.log" \
            bash -c "cd '$dir' && apt-get source -q '$package=$version'"
        touch "$dir/.unpacked"
    fi
    find "$dir" -mindepth 1 -maxdepth 1 -type d
}

# build_cmake SOURCE WORK TARGET PREFIX OPTIONS (into $log)
build_cmake() {
    # shellcheck disable=SC2086
    logged "$log" cmake -S "$1" -B "$2" $CMAKE_COMMON $5 \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-${3%%-*}.cmake" -DCMAKE_INSTALL_PREFIX="$4"
    logged "$log" cmake --build "$2" -j2
    logged "$log" cmake --install "$2"
}

# build_configure SOURCE WORK TARGET PREFIX OPTIONS (into $log)
build_configure() {
    mkdir -p "$2"
    # shellcheck disable=SC2086
    logged "$log" bash -c "cd '$2' && '$1/configure' --host=$3 --prefix='$4' $CONFIGURE_COMMON $5"
    logged "$log" make -C "$2" -j2 -s install
}

# build TARGET PACKAGE HOW OPTIONS: builds and installs one library for one target.
build() {
    local work=$top/work/$1/$2 source
    local log=$top/logs/$1-$2.log
    source=$(source_of "$2" "$version")
    rm -rf "$work"
    : >"$log"
    "build_$3" "$source" "$work" "$1" "$top/$1" "$4"
    rm -rf "$work"
}

mkdir -p "$top/logs"
for target in "${TARGETS[@]}"; do
    rebuild=0
    for entry in "${LIBRARIES[@]}"; do
        IFS='|' read -r package how options <<<"$(echo $entry)"
        version=$(version_of "$package")
        [ -n "$version" ] || { echo "cross-build-decoders: apt offers no source of $package" >&2; exit 1; }
        stamp=$top/$target/stamps/$package-$version
        if [ "$rebuild" -eq 0 ] && [ "$(cat "$stamp" 2>/dev/null)" = "$how $options" ]; then
            continue
        fi
        echo "cross-build-decoders: $package $version for $target"
        build "$target" "$package" "$how" "$options"
        mkdir -p "$(dirname "$stamp")"
        echo "$how $options" >"$stamp"
        rebuild=1
    done
done
