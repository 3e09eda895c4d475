#!/usr/bin/env python3
"""What this machine's own apt configuration says about Debian's archive.

The project names no archive host: the source packages and the emulated PC's
root come from wherever this machine takes its binary packages, be it a
mirror, a proxy or a snapshot.

  apt-entries.py deb-src          deb822 deb-src stanzas for every deb entry
                                  that serves Debian's packages, with its
                                  URIs, Suites, Components and Signed-By
  apt-entries.py mirror CODENAME  the archive address that serves CODENAME

apt itself resolves the entries (`apt-get indextargets`, both the one-line
and the deb822 form); the Signed-By of each is read back from the entry it
names. Exits 1 with a message when no entry fits.
"""
import re
import subprocess
import sys

ORIGIN = "Debian"


def stanzas(text):
    """Paragraphs of a deb822 text as dicts of lower-case field names to raw
    values (continuation lines kept, comment lines dropped)."""
    result, current, field = [], {}, None
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if current:
                result.append(current)
            current, field = {}, None
        elif line[0] in " \t" and field:
            current[field] += "\n" + line
        else:
            name, _, value = line.partition(":")
            field = name.strip().lower()
            current[field] = value.strip()
    if current:
        result.append(current)
    return result


def index_targets():
    """The binary index targets apt has set up, as apt describes them."""
    out = subprocess.run(["apt-get", "indextargets"], check=True, capture_output=True,
                         text=True).stdout
    return [t for t in stanzas(out)
            if t.get("target-of") == "deb" and t.get("created-by") == "Packages"]


def signed_by(entry):
    """The Signed-By of the entry at FILE:N (deb822: the Nth stanza; one-line:
    the Nth line), or None where it names none."""
    path, _, number = entry.rpartition(":")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        n = int(number) - 1
    except (OSError, ValueError):
        return None
    if path.endswith(".sources"):
        found = stanzas(text)
        return found[n].get("signed-by") if 0 <= n < len(found) else None
    lines = text.splitlines()
    if not 0 <= n < len(lines):
        return None
    options = re.match(r"\s*deb\s+\[([^\]]*)\]", lines[n])
    if options:
        for option in options.group(1).split():
            key, _, value = option.partition("=")
            if key == "signed-by":
                return value.replace(",", " ")
    return None


def debian_suites():
    """(site, release, components, signed-by) of each Debian suite, in apt's order."""
    suites = {}
    for target in index_targets():
        if target.get("origin") != ORIGIN:
            continue
        key = (target["site"], target["release"])
        if key not in suites:
            suites[key] = ([], signed_by(target.get("sourcesentry", "")))
        components = suites[key][0]
        if target["component"] not in components:
            components.append(target["component"])
    return [(site, release, comps, keys) for (site, release), (comps, keys) in suites.items()]


def deb_src():
    found = debian_suites()
    if not found:
        sys.exit("apt-entries: apt has no entry that serves Debian's packages")
    for site, release, components, keys in found:
        print("Types: deb-src")
        print("URIs: " + site)
        print("Suites: " + release)
        print("Components: " + " ".join(components))
        if keys:
            print("Signed-By: " + keys)
        print()


def mirror(codename):
    for target in index_targets():
        if target.get("origin") == ORIGIN and target.get("codename") == codename:
            print(target["site"])
            return
    sys.exit(f"apt-entries: apt has no entry that serves Debian {codename}")


def main(argv):
    if argv == ["deb-src"]:
        deb_src()
    elif len(argv) == 2 and argv[0] == "mirror":
        mirror(argv[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
