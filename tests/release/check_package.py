#!/usr/bin/env python3
"""Checks an unpacked operators' package: exactly the expected files, the
notes with Windows line ends, and in each program the version information
that the file properties show (product name, version, a description).

Usage: check_package.py FOLDER VERSION
Prints each problem found; exits 1 when there is any.
"""
import os
import struct
import sys

FILES = ["README-operators.txt", "Tavrolin.exe", "ZQViaDev.dll", "tavctl.exe", "termsim.exe"]
FIXED_SIGNATURE = 0xFEEF04BD


def utf16z(data, at):
    """A NUL-terminated UTF-16LE string at `at` and the offset just past it."""
    end = at
    while data[end : end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def align4(offset):
    return (offset + 3) & ~3


def walk(data, at, path, strings):
    """One version-information node (length, value length, type, key, value,
    children) at `at`; string values are collected under their key path."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    key, after_key = utf16z(data, at + 6)
    value_at = align4(after_key)
    node_path = path + [key]
    if kind == 1 and value_length:
        strings["/".join(node_path)] = utf16z(data, value_at)[0]
    value_bytes = value_length * 2 if kind == 1 else value_length
    child = align4(value_at + value_bytes)
    while child < at + length:
        child_length = struct.unpack_from("<H", data, child)[0]
        if child_length == 0:
            break
        walk(data, child, node_path, strings)
        child = align4(child + child_length)
    return value_at


def version_info(path):
    """The fixed file version (a, b, c, d) and the string values by name."""
    data = open(path, "rb").read()
    marker = "VS_VERSION_INFO".encode("utf-16-le")
    at = data.find(marker)
    if at < 0:
        return None, {}
    strings = {}
    value_at = walk(data, at - 6, [], strings)
    signature, _, ms, ls = struct.unpack_from("<IIII", data, value_at)
    if signature != FIXED_SIGNATURE:
        return None, strings
    named = {key.rsplit("/", 1)[-1]: value for key, value in strings.items()}
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), named


def check_program(folder, name, version, problems):
    fixed, strings = version_info(os.path.join(folder, name))
    expected_fixed = tuple(int(part) for part in version.split(".")) + (0,)
    if fixed != expected_fixed:
        problems.append(f"{name}: file version {fixed}, expected {expected_fixed}")
    for key, expected in [("ProductName", "Tavrolin"), ("FileVersion", version),
                          ("ProductVersion", version), ("OriginalFilename", name)]:
        if strings.get(key) != expected:
            problems.append(f"{name}: {key} is {strings.get(key)!r}, expected {expected!r}")
    if not strings.get("FileDescription"):
        problems.append(f"{name}: no FileDescription")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, version = sys.argv[1], sys.argv[2]
    problems = []
    present = sorted(os.listdir(folder))
    if present != sorted(FILES):
        problems.append(f"package holds {present}, expected {sorted(FILES)}")
    notes = open(os.path.join(folder, "README-operators.txt"), "rb").read()
    if not notes or notes.count(b"\n") != notes.count(b"\r\n"):
        problems.append("README-operators.txt: not every line ends in CR LF")
    for name in FILES[1:]:
        if name in present:
            check_program(folder, name, version, problems)
    for problem in problems:
        print("package:", problem)
    sys.exit(1 if problems else 0)


main()
