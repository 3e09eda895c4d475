#!/usr/bin/env bash
# Makes six short voice prompts in the terminal's sample format (8000 Hz,
# 8-bit unsigned PCM, mono WAV): five spoken with espeak-ng, and a bell tone.
# Usage: make-prompts.sh OUTDIR   (writes pass_error.wav ... bell.wav)
set -euo pipefail
out=${1:?usage: make-prompts.sh OUTDIR}
mkdir -p "$out"
format=(-r 8000 -b 8 -e unsigned-integer -c 1)

speak() { # name text
    local raw
    raw=$(mktemp --suffix=.wav)
    espeak-ng -s 150 -w "$raw" "$2"
    sox "$raw" "${format[@]}" "$out/$1.wav" norm -1
    rm -f "$raw"
}

speak pass_error "Password error"
speak fp_error "Fingerprint error"
speak verify_ok "Verified"
speak reverify "Already checked in"
speak card_error "Card error"
# Two strokes of a bell: a decaying mix of a tone and its overtone.
sox -n "${format[@]}" "$out/bell.wav" synth 0.6 sine 880 sine 1760 remix - fade q 0.005 0.6 0.55 repeat 1 norm -1
ls "$out"
