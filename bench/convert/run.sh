#!/usr/bin/env bash
# The conversion quality bench: the same recordings converted by the host
# build's tavctl (libsoxr), the Windows build's tavctl.exe under Wine (its own
# windowed sinc) and sox itself, each prompt measured by bench_convert; last,
# a plain decimator for comparison.
#
# Then the loudness bench: six spoken recordings (espeak-ng) with their peaks
# at -40, -30, -22, -15, -8 and -3 dBFS, the -30 one with a full-scale click
# of 2 ms in it, made into prompts by both builds' `tavctl convert
# --normalize` and by ffmpeg's loudnorm filter aimed at the same loudness and
# ceiling. Each prompt is read by ffmpeg's own ebur128 meter; the spread is
# the loudest less the quietest.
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

echo
texts=("Please try again" "Finger not recognised" "Thank you" "Place your finger again"
       "Card not recognised" "Ding dong")
peaks=(-40 -30 -22 -15 -8 -3)
sox -n -r 22050 -b 16 -c 1 "$dir/click.wav" synth 0.002 square 250 gain -n 0
for i in 0 1 2 3 4 5; do
    espeak-ng -s 150 -w "$dir/words.wav" "${texts[$i]}"
    sox "$dir/words.wav" -r 22050 -b 16 "$dir/level.wav" gain -n "${peaks[$i]}"
    if [ "$i" -eq 1 ]; then
        # The click half-way through the words.
        half=$(sox --i -s "$dir/level.wav")
        sox "$dir/level.wav" "$dir/first.wav" trim 0 "$((half / 2))s"
        sox "$dir/level.wav" "$dir/second.wav" trim "$((half / 2))s"
        sox "$dir/first.wav" "$dir/click.wav" "$dir/second.wav" "$dir/rec$i.wav"
    else
        cp "$dir/level.wav" "$dir/rec$i.wav"
    fi
done
recordings=("$dir"/rec?.wav)

mkdir -p "$dir/tavctl" "$dir/tavctl.exe" "$dir/loudnorm"
"$native/tavctl" convert --slots --normalize "${recordings[@]}" "$dir/tavctl" >/dev/null
if [ -x "$windows/bin/tavctl.exe" ]; then
    wine_recordings=()
    for input in "${recordings[@]}"; do wine_recordings+=("$(wine_path "$input")"); done
    "$root/scripts/wine-run" "$windows" win64 "$windows/bin/tavctl.exe" convert --slots \
        --normalize "${wine_recordings[@]}" "$(wine_path "$dir/tavctl.exe")" >/dev/null
fi
# loudnorm in its two passes: measured first, then levelled with what the
# first pass found. A single pass does not level a recording under 3 s.
target=I=-18:TP=-1:LRA=11
for input in "${recordings[@]}"; do
    measured=$(ffmpeg -hide_banner -nostats -i "$input" -af "loudnorm=$target:print_format=json" \
        -f null - 2>&1 | awk -F'"' '/"input_(i|tp|lra|thresh)"/ {
            sub("input_", "measured_", $2); printf ":%s=%s", $2, $4 }')
    ffmpeg -v error -i "$input" -af "loudnorm=$target$measured:linear=true" -ar 8000 -ac 1 \
        -c:a pcm_u8 "$dir/loudnorm/$(basename "$input")"
done

# The integrated loudness and true peak of a prompt, as ffmpeg reads them.
reading() {
    ffmpeg -hide_banner -nostats -i "$1" -af ebur128=peak=true -f null - 2>&1 |
        awk '/Integrated loudness:/ {i = 1} i && /I:/ {l = $2} /True peak:/ {t = 1}
             t && /Peak:/ {p = $2} END {print l, p}'
}

echo "machine load (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
echo "loudness of each prompt in LUFS, -40 to -3 dBFS (the -30 one with a click); spread; highest true peak"
for name in tavctl tavctl.exe loudnorm; do
    files=("$dir/$name"/*.wav)
    [ -e "${files[0]}" ] || continue
    line=""
    for file in "${files[@]}"; do line+="$(reading "$file") "; done
    echo "$line" | awk -v name="$name" '{
        lo = 1e9; hi = -1e9; peak = -1e9; out = ""
        for (i = 1; i < NF; i += 2) {
            out = out sprintf(" %6.1f", $i)
            if ($i < lo) lo = $i; if ($i > hi) hi = $i; if ($(i + 1) > peak) peak = $(i + 1)
        }
        printf "%-12s%s | spread %.1f LU | true peak %+.1f dBTP\n", name, out, hi - lo, peak
    }'
done
