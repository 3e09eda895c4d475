#!/usr/bin/env python3
"""The host's tavctl and tavctl.exe under Wine make the same prompts.

Each recording of RECORDINGS, made here, is converted with each option set of
OPTION_SETS by both programs. Both must succeed or fail alike and report the
same; their prompts must be of one length and of one level within 0.1 dB.
Both run the same conversion code over the same libsoxr and libebur128; what
still differs is the arithmetic beneath: the C library's sines, powers and
logarithms (libsoxr designs its filter with them, the level is set with
them), and in the 32-bit build the x87, which keeps floats at a higher
precision between steps. Either moves a sample that falls on a rounding
edge, so at most one sample in 10 000 may lie one step away. Where neither
enters, the 64-bit build (SSE2, as the host) must make the same bytes: a
recording at the terminal's own rate, neither resampled nor levelled.

Usage: convert_builds_agree_wine.py BUILD_DIR win32|win64 TAVCTL.exe HOST_TAVCTL
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OPTION_SETS = [[], ["--fit"], ["--normalize"], ["--trim"], ["--fit", "--normalize"],
               ["--fit", "--trim"], ["--normalize", "--trim"], ["--fit", "--normalize", "--trim"]]
LEVEL_DB = 0.1
EDGE_SHARE = 1e-4  # of the samples, at most one step apart


def write_wav(path, rate, channels, frames, value):
    """A 16-bit recording of `frames` frames; value(n, channel) in [-1, 1]."""
    data = bytearray()
    for n in range(frames):
        for channel in range(channels):
            sample = max(-1.0, min(1.0, value(n, channel)))
            data += struct.pack("<h", int(round(sample * 32767)))
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def tones(rate, hertz, amplitude):
    return lambda n: sum(amplitude * math.sin(2 * math.pi * f * n / rate) for f in hertz)


def hiss(seed, amplitude):
    noise = random.Random(seed)
    return lambda: amplitude * (noise.random() - noise.random())


def speech(work, text):
    """espeak-ng's samples of `text` at its own 22050 Hz, peak 1."""
    path = os.path.join(work, "espeak.wav")
    subprocess.run(["espeak-ng", "-s", "150", "-w", path, text], check=True)
    with wave.open(path) as spoken:
        raw = spoken.readframes(spoken.getnframes())
    samples = [value / 32768 for (value,) in struct.iter_unpack("<h", raw)]
    peak = max(abs(value) for value in samples)
    return [value / peak for value in samples]


def make_tones(path):
    # In the band, and above it (5 and 9 kHz would fold to 3 and 1 kHz);
    # the right channel quieter, so that the mix-down counts.
    rate = 48000
    signal = tones(rate, [440, 1250, 2600, 5000, 9000], 0.12)
    write_wav(path, rate, 2, 3 * rate, lambda n, c: signal(n) * (1.0 if c == 0 else 0.7))


def make_sweep(path):
    rate, seconds, low, high = 44100, 6.0, 100.0, 20000.0
    growth = math.log(high / low)

    def value(n, _):
        t = n / rate
        phase = 2 * math.pi * low * seconds / growth * (math.exp(growth * t / seconds) - 1)
        return 0.5 * math.sin(phase)

    write_wav(path, rate, 1, int(seconds * rate), value)


def make_quiet_speech(path, work):
    # Room hiss around words at -20 dBFS: the trim takes the silences off.
    rate = 22050
    words = speech(work, "Please place your finger on the reader again")
    lead, tail = rate, 3 * rate // 2
    room = hiss(7, 0.003)

    def value(n, _):
        at = n - lead
        return room() + (0.1 * words[at] if 0 <= at < len(words) else 0.0)

    write_wav(path, rate, 1, lead + len(words) + tail, value)


def make_speech_with_click(path, work):
    # Quiet stereo words with a full-scale click of 2 ms half-way: the
    # limiter's case.
    rate = 48000
    words = speech(work, "Card not recognised")
    stretched = []
    for n in range((len(words) - 1) * rate // 22050):
        at, into = divmod(n * 22050 / rate, 1.0)
        stretched.append(words[int(at)] * (1 - into) + words[int(at) + 1] * into)
    click = range(len(stretched) // 2, len(stretched) // 2 + rate // 500)
    write_wav(path, rate, 2, len(stretched),
              lambda n, c: 1.0 if n in click else 0.03 * stretched[n] * (1.0 if c == 0 else 0.9))


def make_long(path):
    # 10 s, longer than a prompt: refused, or cut with --fit.
    rate = 48000
    signal = tones(rate, [300, 2000], 0.3)
    write_wav(path, rate, 2, 10 * rate,
              lambda n, c: signal(n) * (0.6 + 0.4 * math.sin(2 * math.pi * 3 * n / rate)))


def make_beep(path):
    # 0.2 s at the terminal's own rate: no resampling, shorter than a
    # loudness block.
    rate = 8000
    signal = tones(rate, [1000], 0.2)
    write_wav(path, rate, 1, rate // 5, lambda n, _: signal(n))


def make_room_noise(path):
    # Nothing but hiss: the trim finds no words and takes nothing off.
    rate = 16000
    room = hiss(11, 0.01)
    write_wav(path, rate, 1, 2 * rate, lambda n, _: room())


# Name, how it is made, whether it is at the terminal's rate already.
RECORDINGS = [
    ("tones-48k-stereo", lambda path, work: make_tones(path), False),
    ("sweep-44k", lambda path, work: make_sweep(path), False),
    ("speech-22k-quiet", make_quiet_speech, False),
    ("speech-48k-click", make_speech_with_click, False),
    ("tones-10s-48k", lambda path, work: make_long(path), False),
    ("beep-8k", lambda path, work: make_beep(path), True),
    ("room-noise-16k", lambda path, work: make_room_noise(path), False),
]


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def run(command, names):
    """Exit status and output of `command`, its file names replaced by `names`' values."""
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              errors="replace")
    except OSError as error:
        return None, str(error)
    said = (done.stdout + done.stderr).replace("\r\n", "\n")
    for spelling, name in names.items():
        said = said.replace(spelling, name)
    return done.returncode, said


def prompt_samples(path):
    if not os.path.exists(path):
        return None
    with wave.open(path) as prompt:
        return prompt.readframes(prompt.getnframes())


def level_db(samples):
    power = sum((value - 128) ** 2 for value in samples) / max(1, len(samples))
    return 10 * math.log10(power) if power > 0 else -math.inf


def compare(host, windows, exact):
    """What differs between two prompts, or None."""
    if host is None or windows is None:
        return None if host is None and windows is None else "only one prompt was made"
    if len(host) != len(windows):
        return f"lengths {len(host)} and {len(windows)}"
    apart = abs(level_db(host) - level_db(windows)) if host != windows else 0.0
    if apart > LEVEL_DB:
        return f"levels {apart:.3f} dB apart"
    steps = [abs(a - b) for a, b in zip(host, windows) if a != b]
    if exact and steps:
        return f"{len(steps)} samples differ"
    if steps and (max(steps) > 1 or len(steps) > EDGE_SHARE * len(host)):
        return f"{len(steps)} samples differ, by up to {max(steps)} steps"
    return None


def check_row(programs, recording, options, exact):
    """Converts `recording` with `options` by both programs: what differs
    (or None), and whether the prompts are the same bytes."""
    host_tavctl, wine_run = programs
    stem = os.path.splitext(recording)[0]
    out = {side: f"{stem}-{side}.wav" for side in ("host", "exe")}
    names = {recording: "IN", out["host"]: "OUT", wine_path(recording): "IN",
             wine_path(out["exe"]): "OUT"}
    for path in out.values():
        if os.path.exists(path):
            os.remove(path)
    host = run([host_tavctl, "convert", *options, recording, out["host"]], names)
    exe = run(wine_run + ["convert", *options, wine_path(recording), wine_path(out["exe"])],
              names)
    if host != exe:
        return f"the host says {host}, tavctl.exe says {exe}", False
    prompts = prompt_samples(out["host"]), prompt_samples(out["exe"])
    return compare(*prompts, exact), prompts[0] is not None and prompts[0] == prompts[1]


def main():
    build_dir, arch, tavctl_exe, host_tavctl = sys.argv[1:5]
    if not os.access(host_tavctl, os.X_OK):
        print(f"convert-builds-agree: no {host_tavctl}: build the native preset first",
              file=sys.stderr)
        return 1
    wine_run = [os.path.join(ROOT, "scripts", "wine-run"), build_dir, arch, tavctl_exe]
    work = tempfile.mkdtemp(prefix="tavctl-builds-agree-")
    failures = []
    identical = 0
    try:
        # A copy of its own, which a build of the native tree cannot change midway.
        programs = shutil.copy(host_tavctl, os.path.join(work, "tavctl")), wine_run
        for name, make, at_prompt_rate in RECORDINGS:
            recording = os.path.join(work, name + ".wav")
            make(recording, work)
            for options in OPTION_SETS:
                exact = arch == "win64" and at_prompt_rate and "--normalize" not in options
                fault, same = check_row(programs, recording, options, exact)
                identical += same
                if fault:
                    failures.append(f"{' '.join([name, 'convert', *options])}: {fault}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("convert-builds-agree: " + failure, file=sys.stderr)
    rows = len(RECORDINGS) * len(OPTION_SETS)
    print(f"convert-builds-agree: {rows - len(failures)} of {rows} conversions alike,"
          f" {identical} byte for byte")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
