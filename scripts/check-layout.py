#!/usr/bin/env python3
"""Holds the product's folders to the dependency rules of docs/layout.md.

Every header of the product has a name no other folder uses, and sources
include headers by that bare name; so an include names exactly one folder,
and the folders a file uses can be read from its includes alone. This script
reads every include of every product source and every CMake link line, and
prints each use that the table below does not allow. Exit status 0 when all
rules hold, 1 otherwise.

Usage: scripts/check-layout.py [REPOSITORY]
"""
import os
import re
import sys

# The folders each folder may include, besides its own. The dialog's handler
# files (dialog_members.cmake) and the Windows bridges named below may also
# use the dialog's folders.
MAY_USE = {
    "protocol": set(),
    "files": set(),
    "audio": set(),
    "framework": set(),
    "calls": {"protocol"},
    "wavfile": {"protocol"},
    "links": {"protocol", "calls"},
    "decode": {"audio", "files", "wavfile"},
    "device": {"protocol", "calls", "links"},
    "slots": {"transfer", "files"},
    "settings": {"slots"},
    "transfer": {"device", "protocol", "slots", "files"},
    "zqviadev": {"protocol", "calls", "links"},
    "app": {"framework", "slots", "settings", "transfer", "zqviadev"},
    "termsim": {"protocol", "calls", "links", "files", "wavfile"},
    "tavctl": {"audio", "decode", "calls", "device", "files", "protocol",
               "slots", "transfer", "wavfile", "zqviadev"},
}

# What the dialog's handler files may use on top of their folder's rule.
DIALOG_SIDE = {"app", "framework", "zqviadev", "slots", "settings", "transfer"}

# Files that bridge a portable core to the device access library on Windows:
# the write sequence's device calls over CZQViaDev (transfer_library).
LIBRARY_BRIDGES = {
    "transfer/library_device.h", "transfer/library_device.cpp",
    "transfer/progress_relay.h", "transfer/progress_relay.cpp",
}

# Folders that are not the product: they may use anything, and no product
# folder may use them.
NOT_PRODUCT = {"tests", "bench", "tools", "build", "cmake", "docs", "scripts", "contrib"}

# Headers CMake makes in the build tree.
GENERATED = {"project_version.h"}

# CMake targets only the simulator, the tests and the benchmarks may link.
SIMULATOR_TARGETS = ("termsim_core",)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)


def source_files(root, folder):
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(base, name), root)


def dialog_members(root):
    """The handler files each dialog_members.cmake lists, as repository paths."""
    members = set()
    for folder in MAY_USE:
        listing = os.path.join(root, folder, "dialog_members.cmake")
        if not os.path.exists(listing):
            continue
        text = open(listing, encoding="utf-8").read()
        for name in re.findall(r"CMAKE_CURRENT_LIST_DIR\}/([\w.]+\.cpp)", text):
            stem = os.path.splitext(name)[0]
            members.add(f"{folder}/{name}")
            members.add(f"{folder}/{stem}.h")
    return members


def header_owners(root, problems):
    owners = {}
    for folder in MAY_USE:
        for path in source_files(root, folder):
            name = os.path.basename(path)
            if not name.endswith(".h"):
                continue
            if name in owners and owners[name] != folder:
                problems.append(f"{path}: header name also used in {owners[name]}/")
            owners[name] = folder
    return owners


def allowed(path, folder, members):
    permitted = set(MAY_USE[folder])
    if path in members:
        permitted |= DIALOG_SIDE
    if path in LIBRARY_BRIDGES:
        permitted.add("zqviadev")
    return permitted


def check_includes(root, owners, members, problems):
    for folder in MAY_USE:
        for path in source_files(root, folder):
            permitted = allowed(path, folder, members)
            for number, line in enumerate(open(os.path.join(root, path), errors="replace"), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                owner = owners.get(os.path.basename(match.group(1)))
                if owner is None and os.path.basename(match.group(1)) in GENERATED:
                    continue
                if owner is None:
                    local = os.path.join(root, os.path.dirname(path), match.group(1))
                    if not os.path.exists(local):
                        problems.append(f"{path}:{number}: includes \"{match.group(1)}\", "
                                        "which is no product header")
                    continue
                if owner != folder and owner not in permitted:
                    problems.append(f"{path}:{number}: {folder}/ may not use {owner}/ "
                                    f"(\"{match.group(1)}\")")


def check_links(root, problems):
    for folder in MAY_USE:
        if folder == "termsim":
            continue
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name != "CMakeLists.txt" and not name.endswith(".cmake"):
                    continue
                path = os.path.relpath(os.path.join(base, name), root)
                text = open(os.path.join(root, path), encoding="utf-8").read()
                for match in LINK.finditer(text):
                    for target in SIMULATOR_TARGETS:
                        if re.search(rf"\b{target}\b", match.group(1)):
                            problems.append(f"{path}: product code links {target}")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    owners = header_owners(root, problems)
    check_includes(root, owners, dialog_members(root), problems)
    check_links(root, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} use(s) break the layout of docs/layout.md")
        return 1
    print("every include and link follows docs/layout.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
