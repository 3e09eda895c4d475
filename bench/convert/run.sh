#!/usr/bin/env bash
# The conversion quality bench: the same recordings converted by the host
# build's tavctl (libsoxr), the Windows build's tavctl.exe under Wine (its own
# windowed sinc) and sox itself, each prompt measured by bench_convert; last,
# a plain decimator for comparison.
# Usage: bench/convert/run.sh   (after building the presets native and,
# for the Windows column, windows-x64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/shell-lib.sh"
native=$root/build/native/bin
windows=$root/build/windows-x64
dir=$(mktemp -d "${TMPDIR:-/tmp}/bench-convert-XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$native/bench_convert" make "$dir"
inputs=("$dir"/tone-*.wav "$dir/sweep.wav")

for input in "${inputs[@]}"; do
    base=$(basename "$input")
    "$native/tavctl" convert "$input" "$dir/tavctl-$base" >/dev/null
    sox "$input" -r 8000 -b 8 -e unsigned-integer -c 1 "$dir/sox-$base"
done
if [ -x "$windows/bin/tavctl.exe" ]; then
    for input in "${inputs[@]}"; do
        base=$(basename "$input")
        "$root/scripts/wine-run" "$windows" win64 "$windows/bin/tavctl.exe" convert \
            "$(wine_path "$input")" "$(wine_path "$dir/tavctl.exe-$base")" >/dev/null
    done
fi

echo "dB against the recording: 1 kHz level | alias of each tone above 4 kHz | worst | sweep: lowest in-band frame, loudest alias frame"
"$native/bench_convert" measure tavctl "$dir"
[ -x "$windows/bin/tavctl.exe" ] && "$native/bench_convert" measure tavctl.exe "$dir"
"$native/bench_convert" measure sox "$dir"
"$native/bench_convert" decimate "$dir"
"$native/bench_convert" measure decimator "$dir"
