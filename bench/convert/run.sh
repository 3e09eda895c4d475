#!/usr/bin/env bash
# The conversion quality bench: the same recordings converted by the host
# build's tavctl, the Windows build's tavctl.exe under Wine (both over
# libsoxr), sox and ffmpeg, each prompt measured by bench_convert; last, a
# plain decimator for comparison.
#
# Then the loudness bench: six spoken recordings (espeak-ng) with their peaks
# at -40, -30, -22, -15, -8 and -3 dBFS, the -30 one with a full-scale click
# of 2 ms in it, made into prompts by both builds' `tavctl convert
# --normalize`, by ffmpeg's loudnorm filter aimed at the same loudness and
# ceiling, and by sox's peak normalization to the same ceiling. Each prompt
# is read by ffmpeg's own ebur128 meter; the spread is the loudest less the
# quietest.
#
# Last, the speed bench: five minutes of 48 kHz 16-bit stereo converted
# with --fit, plain and with --normalize, by both builds, and by sox and
# ffmpeg, each timed in turn over several rounds (bench_convert time), each
# against a reference of the same run.
# Usage: bench/convert/run.sh   (after building the presets native and,
# for the Windows column, windows-x64)
set -euo pipefail
# sox's dither the same in every run (its "repeatable" mode), so that every
# run levels and measures the same recordings, and sox's own prompts alike.
export SOX_OPTS=-R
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
    ffmpeg -v error -i "$input" -ar 8000 -ac 1 -c:a pcm_u8 "$dir/ffmpeg-$base"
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
"$native/bench_convert" measure ffmpeg "$dir"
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

mkdir -p "$dir/tavctl" "$dir/tavctl.exe" "$dir/loudnorm" "$dir/sox-peak"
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
    sox --norm=-1 "$input" -r 8000 -b 8 -e unsigned-integer -c 1 \
        "$dir/sox-peak/$(basename "$input")"
done

# The integrated loudness and true peak of a prompt, as ffmpeg reads them.
reading() {
    ffmpeg -hide_banner -nostats -i "$1" -af ebur128=peak=true -f null - 2>&1 |
        awk '/Integrated loudness:/ {i = 1} i && /I:/ {l = $2} /True peak:/ {t = 1}
             t && /Peak:/ {p = $2} END {print l, p}'
}

echo "machine load (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
echo "loudness of each prompt in LUFS, -40 to -3 dBFS (the -30 one with a click); spread; highest true peak"
for name in tavctl tavctl.exe loudnorm sox-peak; do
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

# The speed bench. tavctl.exe runs under the build tree's Wine directly, as
# an operator's shell would start it. A --version line times a program's
# start alone, and each conversion is set against its reference less both
# starts: what is timed is the conversion (Wine's start is no part of
# tavctl.exe's work, and Windows has none). --fit reads no further than the
# prompt holds, so sox and ffmpeg convert the first 8.19 s (65535 samples)
# too, and the whole five minutes besides. CPU is the process's user and
# system time (under Wine, not that of its server).
long=$dir/five-minutes.wav
sox -n -r 48000 -b 16 -c 2 "$long" synth 300 pinknoise sine 1000 vol 0.3
exe=()
if [ -x "$windows/bin/tavctl.exe" ]; then
    . "$root/scripts/wine-env.sh" "$windows" win64
    wine_up
    exe=("$WINE" "$windows/bin/tavctl.exe")
fi
sox=$(command -v sox)
ffmpeg=$(command -v ffmpeg)
to8k=(-r 8000 -b 8 -e unsigned-integer -c 1)
prompt=(trim 0 8.191875)
{
    row() { local IFS=$'\t'; echo "$*"; }
    row "sox --version" - - - "$sox" --version
    row "sox, whole" - "sox --version" - "$sox" "$long" "${to8k[@]}" "$dir/long-sox.wav"
    row "ffmpeg -version" - - - "$ffmpeg" -version
    row "ffmpeg, whole" "sox, whole" "ffmpeg -version" - "$ffmpeg" -v error -y -i "$long" \
        -ar 8000 -ac 1 -c:a pcm_u8 "$dir/long-ffmpeg.wav"
    row sox - "sox --version" - "$sox" "$long" "${to8k[@]}" "$dir/long-sox.wav" "${prompt[@]}"
    row "sox --norm=-1" sox "sox --version" - "$sox" --norm=-1 "$long" "${to8k[@]}" \
        "$dir/long-sox.wav" "${prompt[@]}"
    row ffmpeg sox "ffmpeg -version" - "$ffmpeg" -v error -y -t 8.191875 -i "$long" -ar 8000 \
        -ac 1 -c:a pcm_u8 "$dir/long-ffmpeg.wav"
    row "ffmpeg loudnorm, one pass" ffmpeg "ffmpeg -version" - "$ffmpeg" -v error -y \
        -t 8.191875 -i "$long" -af loudnorm=I=-18:TP=-1 -ar 8000 -ac 1 -c:a pcm_u8 \
        "$dir/long-ffmpeg.wav"
    row "tavctl --version" - - - "$native/tavctl" --version
    row "tavctl --fit" sox "tavctl --version" 2 "$native/tavctl" convert --fit "$long" \
        "$dir/long-tavctl.wav"
    row "tavctl --fit --normalize" sox "tavctl --version" 2 "$native/tavctl" convert --fit \
        --normalize "$long" "$dir/long-tavctl.wav"
    if [ ${#exe[@]} -gt 0 ]; then
        row "tavctl.exe --version" "tavctl --version" - - "${exe[@]}" --version
        row "tavctl.exe --fit" "tavctl --fit" "tavctl.exe --version" 2 "${exe[@]}" convert --fit \
            "$(wine_path "$long")" "$(wine_path "$dir/long-tavctl.exe.wav")"
        row "tavctl.exe --fit --normalize" "tavctl --fit --normalize" "tavctl.exe --version" 2 \
            "${exe[@]}" convert --fit --normalize "$(wine_path "$long")" \
            "$(wine_path "$dir/long-tavctl.exe.wav")"
    fi
} >"$dir/timing.tsv"
rounds=31
echo
echo "machine load (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
echo "five minutes of 48 kHz 16-bit stereo; medians of $rounds rounds; tavctl with --fit"
"$native/bench_convert" time "$rounds" "$dir/timing.tsv"
