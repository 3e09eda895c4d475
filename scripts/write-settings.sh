#!/usr/bin/env bash
# Writes the program's settings file for a run against termsim on this
# machine: section TYPE with the six prompts, as the program sees this
# machine's files (Z:\...), and section COMM with the TCP link to termsim.
# Lines end in CRLF, as the platform writes them.
#
# Usage: write-settings.sh INI PORT SLOT0.wav ... SLOT5.wav   (absolute paths)
set -eu
. "$(dirname "$0")/shell-lib.sh"
if [ $# -ne 8 ]; then
    echo "usage: write-settings.sh INI PORT SLOT0.wav ... SLOT5.wav" >&2
    exit 2
fi
ini=$1
port=$2
shift 2
keys=(PASSERRORPATH FPERRORPATH VERIFYOKPATH REVERIFYPATH CARDERRORPATH BELLPATH)
{
    printf '[TYPE]\r\n'
    slot=0
    for wav in "$@"; do
        printf '%s=%s\r\n' "${keys[$slot]}" "$(wine_path "$wav")"
        slot=$((slot + 1))
    done
    printf '[COMM]\r\nLink=tcp\r\nHost=127.0.0.1\r\nPort=%s\r\n' "$port"
} >"$ini"
