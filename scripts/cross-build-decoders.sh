#!/usr/bin/env bash
# Cross-builds the static libraries tavctl.exe decodes recordings with, for
# both MinGW targets: FFmpeg's libavformat, libavcodec, libswresample and
# libavutil, as the host build decodes with Debian's. Debian ships no MinGW
# builds of them, so they are built here from Debian's own source packages
# (its patches applied) into build/third-party/<target>, where the toolchain
# files of the Windows presets look.
# Beside them, the two libraries the conversion core of both builds uses:
# libsoxr resamples, libebur128 measures loudness.
#
# A stamp per target, library and version (holding the options it was built
# with) skips what is built already; rebuilding one library of LIBRARIES
# rebuilds those after it, while one of STANDALONE is rebuilt alone. Quiet
# on success; a failing step prints its log.
# Usage: cross-build-decoders.sh   (setup.sh runs it once the tools are in)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
top=$root/build/third-party
TARGETS=(i686-w64-mingw32 x86_64-w64-mingw32)

# Source package | how it builds | its options beyond the common ones, in
# build order: each finds the ones before it. Stack protection and source
# fortification stay off, because MinGW's need libssp linked into every
# program that takes these libraries.
# FFmpeg with only what tavctl decodes: the demuxers of decode/ffmpeg_reader.cpp
# (kContainers), a decoder for each codec of decode/ffmpeg_names.cpp (kCodecs)
# and their parsers; static, no programs, network, devices, filters, scaler
# or hardware acceleration, nothing found on the build machine but the zlib
# asked for. Its x86 assembly would need nasm: the C code is fast enough for
# prompts.
LIBRARIES=(
    "ffmpeg|ffmpeg|--disable-everything --disable-programs --disable-doc --disable-network
      --disable-autodetect --disable-avdevice --disable-avfilter --disable-swscale
      --disable-x86asm --disable-debug --enable-zlib
      --enable-demuxer=wav,w64,aiff,mp3,mov,ogg,flac,aac,matroska
      --enable-decoder=mp3float,mp2float,aac,alac,vorbis,opus,flac,pcm_mulaw,pcm_alaw,adpcm_ima_wav,adpcm_ms,gsm_ms,pcm_f64le,pcm_f64be,pcm_f32le,pcm_f32be,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s24be,pcm_s32le,pcm_s32be,pcm_u8,pcm_s8
      --enable-parser=aac,flac,mpegaudio,opus,vorbis,gsm"
)
# Libraries that use none of those above and that none of them uses: each is
# built on its own stamp, and rebuilding one rebuilds nothing else. libsoxr
# without OpenMP, which a static Windows program would have to carry with
# libgomp and its threads for a resampler that runs one channel on one
# thread; nor its libsamplerate-like interface, which nothing here uses.
# libFLAC, which codes an offered write's slots as audio in ZQViaDev.dll
# and tavctl.exe: the C library alone, without Ogg (a slot travels as a bare
# FLAC stream).
STANDALONE=(
    "libsoxr|cmake|-DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF"
    "libebur128|cmake|"
    "flac|cmake|-DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF
      -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_STACK_PROTECTOR=OFF"
)
CMAKE_COMMON="-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF"

# The version of a source package that apt offers. awk reads to the end: a
# long record (FFmpeg's) would otherwise end apt-cache on a broken pipe.
version_of() {
    apt-cache showsrc --only-source "$1" | awk '/^Version:/ && !found { found = $2 } END { print found }'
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

# The unpacked source of PACKAGE at VERSION, fetched once for both targets,
# in a folder named without the version's epoch: make takes no colon in a path.
source_of() {
    local package=$1 version=$2 dir=$top/sources/$1_${2#*:}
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

# build_ffmpeg SOURCE WORK TARGET PREFIX OPTIONS (into $log): FFmpeg builds
# with a configure script of its own, which names the target its own way.
build_ffmpeg() {
    mkdir -p "$2"
    # shellcheck disable=SC2086
    logged "$log" bash -c "cd '$2' && '$1/configure' --prefix='$4' --enable-cross-compile \
        --target-os=mingw32 --arch=${3%%-*} --cross-prefix=$3- --disable-shared --enable-static $5"
    logged "$log" make -C "$2" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" -s install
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

# build_when_due TARGET ENTRY FORCE: builds the library of a table ENTRY for
# TARGET unless its stamp holds the same options and FORCE is 0; sets
# built to 1 when it built, else 0.
build_when_due() {
    local package how options version stamp
    IFS='|' read -r package how options <<<"$(echo $2)"
    version=$(version_of "$package")
    [ -n "$version" ] || { echo "cross-build-decoders: apt offers no source of $package" >&2; exit 1; }
    stamp=$top/$1/stamps/$package-$version
    built=0
    if [ "$3" -eq 0 ] && [ "$(cat "$stamp" 2>/dev/null)" = "$how $options" ]; then
        return 0
    fi
    echo "cross-build-decoders: $package $version for $1"
    build "$1" "$package" "$how" "$options"
    mkdir -p "$(dirname "$stamp")"
    echo "$how $options" >"$stamp"
    built=1
}

mkdir -p "$top/logs"
for target in "${TARGETS[@]}"; do
    rebuild=0
    for entry in "${LIBRARIES[@]}"; do
        build_when_due "$target" "$entry" "$rebuild"
        rebuild=$((rebuild | built))
    done
    for entry in "${STANDALONE[@]}"; do
        build_when_due "$target" "$entry" 0
    done
done
