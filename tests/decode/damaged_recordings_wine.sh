#!/usr/bin/env bash
# The damaged recordings' table (damaged_recordings_test.py) through
# tavctl.exe itself under Wine: a process of its own, so that a crash or a
# hang in its decoder shows as one, and the same verdicts as tavctl natively.
#
# Usage: damaged_recordings_wine.sh BUILD_DIR ARCH TAVCTL.exe
set -u
build_dir=$1 arch=$2 tavctl=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

. "$root/scripts/wine-env.sh" "$build_dir" "$arch"
wine_up
# Wine sees the host's files on drive Z:.
exec python3 "$here/damaged_recordings_test.py" --path-prefix Z: -- "$WINE" "$tavctl"
