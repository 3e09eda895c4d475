#!/usr/bin/env python3
"""Damaged recordings through `tavctl convert` and `tavctl check`, one table
for both builds: tavctl natively, tavctl.exe under Wine
(damaged_recordings_wine.sh). The recordings are made at test time by
make_recordings.sh (ffmpeg, sox, lame), then damaged the ways operators'
files and the decoders' past faults were: header fields a codec divides by
set to 0 or 1, channel counts no recording has, M4A files cut or garbled,
a few hundred kilobytes of FLAC that claim an hour of sound. Each is
refused in one line or decoded, as its row says, within its time; never a
crash or a hang. One table, one verdict per file: both builds agree.

Usage: damaged_recordings_test.py [--path-prefix Z:] [--timeout S] -- TAVCTL...
       damaged_recordings_test.py --seeds FOLDER [--wave-only]   (the decoder's
       fuzz seeds: the damaged files of a tenth of a second's recordings, the
       hour left out; with --wave-only, only the WAV and RF64 files)
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


class Decoded:
    """Converted; the report line names the recording so."""

    def __init__(self, description):
        self.description = description

    def check(self, status, out, err, path):
        if status != 0 or err:
            return f"exit {status}, wanted it decoded as {self.description}: {err or out}"
        first = out.splitlines()[0] if out else ""
        if f" from {self.description}" not in first:
            return f"wanted it decoded as {self.description}: {first}"
        return None


class Refused:
    """Refused in one line that says `words`."""

    def __init__(self, words):
        self.words = words

    def check(self, status, out, err, path):
        lines = err.splitlines()
        if status != 1 or out or len(lines) != 1:
            return f"exit {status}, wanted one line of refusal: {out}{err}"
        if not lines[0].startswith(f"tavctl: convert: {path}: ") or self.words not in lines[0]:
            return f"wanted a refusal saying '{self.words}': {lines[0]}"
        return None


# Damages: each takes the recording's bytes and changes them in place.
def chunk_body(data, tag, start=12):
    """Where the body of the first RIFF or AIFF chunk named `tag` starts."""
    big_endian = data[:4] == b"FORM"
    at = start
    while at + 8 <= len(data):
        size = struct.unpack_from(">I" if big_endian else "<I", data, at + 4)[0]
        if data[at:at + 4] == tag:
            return at + 8
        at += 8 + size + (size & 1)
    raise ValueError(f"no {tag} chunk")


def fmt_field(offset, form, value):
    """Sets a field of the WAV format chunk, `offset` bytes into its body."""
    def damage(data):
        struct.pack_into(form, data, chunk_body(data, b"fmt ") + offset, value)
    return damage


def comm_channels(count):
    def damage(data):
        struct.pack_into(">h", data, chunk_body(data, b"COMM"), count)
    return damage


def comm_rate_zero(data):
    body = chunk_body(data, b"COMM")
    data[body + 8:body + 18] = bytes(10)


def cut_to(share):
    def damage(data):
        del data[int(len(data) * share):]
    return damage


def atom(data, tag):
    """Where the first MP4 atom named `tag` begins (its size field)."""
    at = data.find(tag)
    if at < 4:
        raise ValueError(f"no {tag} atom")
    return at - 4


def garble_atom(tag, share=0.5, length=48):
    """Overwrites `length` bytes inside an atom, `share` of the way in."""
    def damage(data):
        at = atom(data, tag)
        size = struct.unpack_from(">I", data, at)[0]
        start = at + 8 + int((size - 8) * share)
        data[start:start + length] = bytes(0xA5 ^ (i * 37 & 0xFF) for i in range(length))
    return damage


def atom_size(tag, size):
    def damage(data):
        struct.pack_into(">I", data, atom(data, tag), size)
    return damage


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = (crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def opus_channels(count):
    """OpusHead's channel count, its Ogg page's checksum made anew."""
    def damage(data):
        head = data.find(b"OpusHead")
        data[head + 9] = count
        page = data.rfind(b"OggS", 0, head)
        segments = data[page + 26]
        length = 27 + segments + sum(data[page + 27:page + 27 + segments])
        struct.pack_into("<I", data, page + 22, 0)
        struct.pack_into("<I", data, page + 22, ogg_crc(data[page:page + length]))
    return damage


def streaminfo_unstated(data):
    """FLAC's STREAMINFO says nothing of the length (0 samples: unknown)."""
    info = 8
    data[info + 13] &= 0xF0
    data[info + 14:info + 18] = bytes(4)


def nothing(data):
    pass


# The damaged file, what it is made from, how it is damaged, its verdict.
WAV_TAG, WAV_CHANNELS, WAV_RATE, WAV_BYTE_RATE, WAV_ALIGN, WAV_BITS = 0, 2, 4, 8, 12, 14
WAV_EXTRA, WAV_SAMPLES_PER_BLOCK, WAV_COEFFICIENTS = 16, 18, 20
MP3_BLOCK_SIZE = 24
NO_SOUND = "holds no sound: not one frame decodes"
CASES = [
    # The encoders' own output, average bytes a second 0 in ffmpeg's MP3-in-WAV.
    ("mp3-in-wav.wav", "wav-mp3.wav", nothing, Decoded("WAV, MP3, 44100 Hz, stereo")),
    ("mp3-in-wav-align-0.wav", "wav-mp3.wav", fmt_field(WAV_ALIGN, "<H", 0),
     Decoded("WAV, MP3, 44100 Hz, stereo")),
    ("mp3-in-wav-block-size-0.wav", "wav-mp3.wav", fmt_field(MP3_BLOCK_SIZE, "<H", 0),
     Decoded("WAV, MP3, 44100 Hz, stereo")),
    ("mp3-in-wav-rate-0.wav", "wav-mp3.wav", fmt_field(WAV_RATE, "<I", 0), Refused("is 0 Hz")),
    ("mp3-in-wav-no-channels.wav", "wav-mp3.wav", fmt_field(WAV_CHANNELS, "<H", 0),
     Decoded("WAV, MP3, 44100 Hz, stereo")),
    ("ima-align-0.wav", "wav-ima-adpcm.wav", fmt_field(WAV_ALIGN, "<H", 0),
     Decoded("WAV, IMA ADPCM, 22050 Hz, stereo")),
    ("ima-align-1.wav", "wav-ima-adpcm.wav", fmt_field(WAV_ALIGN, "<H", 1), Refused(NO_SOUND)),
    ("ima-samples-per-block-0.wav", "wav-ima-adpcm.wav",
     fmt_field(WAV_SAMPLES_PER_BLOCK, "<H", 0), Decoded("WAV, IMA ADPCM, 22050 Hz, stereo")),
    ("ima-bits-0.wav", "wav-ima-adpcm.wav", fmt_field(WAV_BITS, "<H", 0),
     Decoded("WAV, IMA ADPCM, 22050 Hz, stereo")),
    ("ima-255-channels.wav", "wav-ima-adpcm.wav", fmt_field(WAV_CHANNELS, "<H", 255),
     Refused("255 channels, format 0x0011")),
    ("ms-adpcm-align-0.wav", "wav-ms-adpcm.wav", fmt_field(WAV_ALIGN, "<H", 0),
     Decoded("WAV, Microsoft ADPCM, 22050 Hz, stereo")),
    ("ms-adpcm-align-1.wav", "wav-ms-adpcm.wav", fmt_field(WAV_ALIGN, "<H", 1), Refused(NO_SOUND)),
    ("ms-adpcm-samples-per-block-0.wav", "wav-ms-adpcm.wav",
     fmt_field(WAV_SAMPLES_PER_BLOCK, "<H", 0), Decoded("WAV, Microsoft ADPCM, 22050 Hz, stereo")),
    ("ms-adpcm-no-coefficients.wav", "wav-ms-adpcm.wav", fmt_field(WAV_COEFFICIENTS, "<H", 0),
     Decoded("WAV, Microsoft ADPCM, 22050 Hz, stereo")),
    ("ms-adpcm-long-extra.wav", "wav-ms-adpcm.wav", fmt_field(WAV_EXTRA, "<H", 0xFFFF),
     Decoded("WAV, Microsoft ADPCM, 22050 Hz, stereo")),
    ("mulaw-align-0.wav", "wav-mulaw.wav", fmt_field(WAV_ALIGN, "<H", 0),
     Decoded("WAV, mu-law, 8000 Hz, mono")),
    ("mulaw-rate-0.wav", "wav-mulaw.wav", fmt_field(WAV_RATE, "<I", 0),
     Refused("is 0 Hz, 8-bit, mono, mu-law")),
    # A codec no build of tavctl decodes (the host's FFmpeg has a decoder).
    ("truespeech.wav", "wav-ima-adpcm.wav", fmt_field(WAV_TAG, "<H", 0x0022),
     Refused("format 0x0022")),
    ("aiff-255-channels.aiff", "aiff.aiff", comm_channels(255),
     Refused("has samples tavctl cannot take")),
    ("aiff-no-channels.aiff", "aiff.aiff", comm_channels(0), Refused("AIFF")),
    ("aiff-rate-0.aiff", "aiff.aiff", comm_rate_zero, Refused("AIFF")),
    ("m4a-cut.m4a", "m4a-aac.m4a", cut_to(0.5), Refused("tavctl converts")),
    ("m4a-index-garbled.m4a", "m4a-aac.m4a", garble_atom(b"stsz"), Refused("tavctl converts")),
    ("m4a-sound-garbled.m4a", "m4a-aac.m4a", garble_atom(b"mdat", 0.3, 400),
     Decoded("M4A, AAC, 44100 Hz, stereo")),
    ("m4a-index-huge.m4a", "m4a-aac.m4a", atom_size(b"moov", 0x7FFFFFF0),
     Decoded("M4A, AAC, 44100 Hz, stereo")),
    ("mp3-start.mp3", "mp3.mp3", cut_to(0.01), Refused("tavctl converts")),
    ("opus-255-channels.opus", "opus.opus", opus_channels(255), Refused("Ogg")),
    ("vorbis-cut.ogg", "ogg-vorbis.ogg", cut_to(0.5), Refused("Ogg")),
    # An hour and a minute of silence in 4 MB: refused, however it says its length.
    ("flac-an-hour.flac", "hour.flac", nothing, Refused("more than 60 minutes")),
    ("flac-an-hour-unstated.flac", "hour.flac", streaminfo_unstated,
     Refused("more than 60 minutes")),
]


def make(folder, seeds=False):
    """The recordings, then the damaged ones made of them."""
    subprocess.run([os.path.join(HERE, "make_recordings.sh"), folder] + (["0.1"] if seeds else []),
                   check=True)
    if not seeds:
        subprocess.run(["ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                        "anullsrc=r=8000:cl=mono", "-t", "3660", "-c:a", "flac",
                        os.path.join(folder, "hour.flac")], check=True)
    for name, source, damage, _ in CASES:
        if not os.path.exists(os.path.join(folder, source)):
            continue
        with open(os.path.join(folder, source), "rb") as file:
            data = bytearray(file.read())
        damage(data)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


def run(tavctl, arguments, timeout):
    """Exit status, standard output and error; None for a run that hangs."""
    try:
        done = subprocess.run(tavctl + arguments, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    decode = lambda text: text.decode("utf-8", "replace")
    return done.returncode, decode(done.stdout), decode(done.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--path-prefix", default="", help="how the program names this system's /")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--seeds", help="only make the fuzz seeds, in this folder")
    parser.add_argument("--wave-only", action="store_true", help="and keep only WAV files")
    parser.add_argument("tavctl", nargs="*")
    options = parser.parse_args()
    if options.seeds:
        make(options.seeds, seeds=True)
        for name in os.listdir(options.seeds) if options.wave_only else []:
            with open(os.path.join(options.seeds, name), "rb") as file:
                riff = file.read(4) in (b"RIFF", b"RF64")
            if not riff:
                os.remove(os.path.join(options.seeds, name))
        return 0
    folder = tempfile.mkdtemp(prefix="tavctl-damaged-")
    try:
        make(folder)
        named = lambda name: options.path_prefix + os.path.join(folder, name)
        failures = []
        for name, _, _, verdict in CASES:
            path = named(name)
            ran = run(options.tavctl, ["convert", path, named("prompt-" + name + ".wav")],
                      options.timeout)
            failure = f"ran past {options.timeout} s" if ran is None else verdict.check(*ran, path)
            print(f"{name}: {failure or 'as expected'}")
            if failure:
                failures.append(name)
        # check reads every one's header without decoding it: each is flagged.
        ran = run(options.tavctl, ["check"] + [named(name) for name, _, _, _ in CASES],
                  options.timeout)
        if ran is None or ran[0] != 1 or any(named(name) not in ran[1] for name, _, _, _ in CASES):
            print(f"check: not every file flagged: {ran}")
            failures.append("check")
        print(f"{len(CASES) + 1 - len(failures)} passed, {len(failures)} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
