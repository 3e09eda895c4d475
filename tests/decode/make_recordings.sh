#!/usr/bin/env bash
# Makes one recording in each format tavctl convert takes, all of the same
# two seconds of sound, and the same sound as plain 16-bit PCM WAV to hold
# every prompt made of them against. The encoders are the usual ones an
# operator's recordings come from: lame, FFmpeg and sox. The fuzz target of
# the decoder starts from a tenth of a second of each.
# Usage: make_recordings.sh OUTDIR [SECONDS]
set -euo pipefail
out=$1
seconds=${2:-2}
mkdir -p "$out"
cd "$out"

quiet() { "$@" >/dev/null 2>&1 || { echo "make_recordings: failed: $*" >&2; exit 1; }; }
ff() { quiet ffmpeg -nostdin -y -i reference.wav "$@"; }

# Two tones and a pause, the same in both channels: a mono mix of it is the
# same sound, whatever a format does with channels.
# Three quarters tones, a quarter silence.
share() { awk -v s="$seconds" -v f="$1" 'BEGIN { print s * f }'; }
quiet sox -n -r 44100 -c 1 -b 16 mono.wav synth "$(share 0.75)" sine 440 sine 1250 vol 0.45 \
    pad 0 "$(share 0.25)"
quiet sox mono.wav reference.wav remix 1 1

quiet lame --quiet -b 128 reference.wav mp3.mp3
ff -c:a aac -b:a 128k m4a-aac.m4a
ff -c:a alac m4a-alac.m4a
ff -c:a libvorbis ogg-vorbis.ogg
ff -c:a libopus -b:a 64k opus.opus
ff -c:a flac flac.flac
quiet sox reference.wav aiff.aiff
quiet sox reference.wav -e floating-point aifc-float.aifc
ff -c:a pcm_s16le -rf64 always rf64.wav
ff -ar 8000 -ac 1 -c:a pcm_mulaw wav-mulaw.wav
ff -ar 8000 -ac 1 -c:a pcm_alaw wav-alaw.wav
ff -ar 22050 -c:a adpcm_ima_wav wav-ima-adpcm.wav
ff -ar 22050 -c:a adpcm_ms wav-ms-adpcm.wav
ff -c:a libmp3lame -b:a 128k -f wav wav-mp3.wav
ff -c:a pcm_f64le wav-float64.wav
quiet sox mono.wav wav-six-channels.wav remix 1 1 1 1 1 1
rm mono.wav
