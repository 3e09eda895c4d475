#!/usr/bin/env python3
"""Holds the product's folders to the dependency rules of docs/layout.md.

Every header of the product has a name no other folder uses, and sources
include headers by that bare name; so an include names exactly one folder,
and the folders a file uses can be read from its includes alone. This script
reads every include of every product source and every CMake link line, and
prints each use that the table of docs/layout.md does not allow; inside
tavctl/ it holds each room to the rooms' table of the same page. Exit status
0 when all rules hold, 1 otherwise.

Usage: scripts/check-layout.py [REPOSITORY]
"""
import os
import re
import sys

# The folders each folder may include, besides its own, as the table in
# docs/layout.md's first code block states them: a line per folder, the
# folders on it and on the indented lines under it. The files after "the
# bridge:" are the Windows bridges named below, not the whole folder. Read in
# main(), from the repository checked.
MAY_USE = {}

TABLE_LINE = re.compile(r"^([a-z_]+)/\s+\(([^)]*)\)\s*(.*)$")
FOLDER_NAME = re.compile(r"(?<![\w/])([a-z_]+)/(?=\s|$|;|,)")


def code_block(text, heading, what):
    """The first code block of docs/layout.md after `heading` (None: the page's first)."""
    if heading is not None:
        start = text.find(f"\n{heading}\n")
        if start < 0:
            sys.exit(f"docs/layout.md: no section {heading!r} for the table of {what}")
        text = text[start:]
    parts = text.split("```\n")
    if len(parts) < 3:
        sys.exit(f"docs/layout.md: no table of {what} (a code block) found")
    return parts[1]


def parse_table(block, what, with_bridges=False):
    """Each line's name and the names it may use, on it and on the indented
    lines under it; the bridges' folders only `with_bridges`."""
    table, name = {}, None
    for line in block.splitlines():
        match = TABLE_LINE.match(line)
        if match:
            name, rest = match.group(1), match.group(3)
            table[name] = []
        elif name is None:
            sys.exit(f"docs/layout.md: a line of the table of {what} before its first name: "
                     f"{line!r}")
        else:
            rest = line
        used = rest if with_bridges else rest.split("the bridge:")[0]
        table[name].extend(FOLDER_NAME.findall(used))
    return table


def read_layout_table(root):
    text = open(os.path.join(root, "docs", "layout.md"), encoding="utf-8").read()
    folders = code_block(text, None, "folders")
    rooms = parse_table(code_block(text, "## Inside tavctl", "tavctl's rooms"), "tavctl's rooms")
    return (parse_table(folders, "folders"), parse_table(folders, "folders", with_bridges=True),
            rooms)


# Files that bridge a portable core to the device access library on Windows:
# the device calls over CZQViaDev (device_library).
LIBRARY_BRIDGES = {
    "device/library_device.h", "device/library_device.cpp",
    "device/progress_relay.h", "device/progress_relay.cpp",
}

# The rooms of tavctl/ and the rooms each may use, from the table under
# "Inside tavctl" in docs/layout.md, in the table's order (highest first).
# Read in main().
ROOMS = {}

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


def allowed(path, folder):
    permitted = set(MAY_USE[folder])
    if path in LIBRARY_BRIDGES:
        permitted.add("zqviadev")
    return permitted


def check_includes(root, owners, problems):
    for folder in MAY_USE:
        for path in source_files(root, folder):
            permitted = allowed(path, folder)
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


def room_of(path):
    """The room of a path in tavctl/ ("tavctl/jobs/write_job.h" is in jobs/); None outside."""
    parts = path.split(os.sep)
    return parts[1] if len(parts) > 2 and parts[0] == "tavctl" else None


def check_order(table, what, problems):
    """No line of a table lets a lower name use a higher one (bridges too):
    the table is an order, top down, so no arrow runs back up."""
    order = list(table)
    for name, uses in table.items():
        for used in uses:
            if used not in table:
                problems.append(f"docs/layout.md: {name}/ may use {used}/, which is not on the "
                                f"table of {what}")
            elif order.index(used) <= order.index(name):
                problems.append(f"docs/layout.md: {name}/ may use {used}/, which is not below it")


def check_room_table(root, problems):
    """Every room is on the table, and the table is an order."""
    on_disk = {name for name in os.listdir(os.path.join(root, "tavctl"))
               if os.path.isdir(os.path.join(root, "tavctl", name))}
    for room in sorted(on_disk - set(ROOMS)):
        problems.append(f"tavctl/{room}/: a room that the rooms' table of docs/layout.md lacks")
    for room in sorted(set(ROOMS) - on_disk):
        problems.append(f"docs/layout.md: the rooms' table names tavctl/{room}/, which is no room")
    check_order(ROOMS, "tavctl's rooms", problems)


def check_rooms(root, problems):
    room_headers = {}
    for path in source_files(root, "tavctl"):
        if path.endswith(".h") and room_of(path):
            room_headers[os.path.basename(path)] = room_of(path)
    for path in source_files(root, "tavctl"):
        room = room_of(path)
        if room is None:
            continue
        for number, line in enumerate(open(os.path.join(root, path), errors="replace"), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = os.path.basename(match.group(1))
            used = room_headers.get(name)
            if used is None or used == room or used in ROOMS.get(room, ()):
                continue
            problems.append(f"{path}:{number}: tavctl's {room}/ may not use {used}/ (\"{name}\")")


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
    folders, folders_and_bridges, rooms = read_layout_table(root)
    MAY_USE.update({name: set(uses) for name, uses in folders.items()})
    ROOMS.update(rooms)
    problems = []
    check_order(folders_and_bridges, "folders", problems)
    owners = header_owners(root, problems)
    check_includes(root, owners, problems)
    check_room_table(root, problems)
    check_rooms(root, problems)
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
