#!/usr/bin/env python3
"""Writes the wave package that six WAV files must become, independently of the
program's own builder: per slot the bytes after the first "data" tag and its
32-bit length, behind the 18-byte header of six flags and six 16-bit lengths.

Usage: expected-package.py OUT.bin SLOT0.wav ... SLOT5.wav
"""
import struct
import sys


def sample_block(path):
    data = open(path, "rb").read()
    at = data.find(b"data")
    if at < 0:
        return None
    (length,) = struct.unpack_from("<I", data, at + 4)
    block = data[at + 8 : at + 8 + min(length, 65535)]
    return block + b"\0" * (min(length, 65535) - len(block))


def main():
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    blocks = [sample_block(p) for p in sys.argv[2:]]
    flags = bytes(1 if b is not None else 0 for b in blocks)
    lengths = b"".join(struct.pack("<H", len(b or b"")) for b in blocks)
    with open(sys.argv[1], "wb") as out:
        out.write(flags + lengths + b"".join(b or b"" for b in blocks))


main()
