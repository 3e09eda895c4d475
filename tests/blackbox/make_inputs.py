#!/usr/bin/env python3
"""Writes six WAV files into DIR and the package that the terminal must hold
for them into DIR/expected.bin: six flag bytes, six little-endian 16-bit
lengths, then the sample bytes in slot order."""
import struct
import sys


def samples(count, seed):
    return bytes((seed * 31 + i * 7 + (i >> 8)) & 0xFF for i in range(count))


def wav(data):
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 8000, 1, 8)
    body = b"WAVE" + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(folder):
    sizes = [1200, 800, 1500, 640, 2048, 999]
    blocks = [samples(size, slot + 1) for slot, size in enumerate(sizes)]
    for slot, block in enumerate(blocks):
        with open(f"{folder}/slot{slot}.wav", "wb") as out:
            out.write(wav(block))
    header = bytes([1] * 6) + struct.pack("<6H", *sizes)
    with open(f"{folder}/expected.bin", "wb") as out:
        out.write(header + b"".join(blocks))


if __name__ == "__main__":
    main(sys.argv[1])
