#!/usr/bin/env bash
# Writes the program's settings file for a run against termsim on this
# machine: section TYPE with the six prompts, as the program sees this
# machine's files (Z:\...), and section COMM with the link to termsim: TCP to
# a port of this machine, or a COM port at a baud rate.
# Lines end in CRLF, as the platform writes them.
#
# Usage: write-settings.sh INI PORT|COMn@BAUD SLOT0.wav ... SLOT5.wav   (absolute paths)
set -eu
. "$(dirname "$0")/shell-lib.sh"
if [ $# -ne 8 ]; then
    echo "usage: write-settings.sh INI PORT|COMn@BAUD SLOT0.wav ... SLOT5.wav" >&2
    exit 2
fi
ini=$1
link=$2
shift 2
keys=(PASSERRORPATH FPERRORPATH VERIFYOKPATH REVERIFYPATH CARDERRORPATH BELLPATH)
{
    printf '[TYPE]\r\n'
    slot=0
    for wav in "$@"; do
        printf '%s=%s\r\n' "${keys[$slot]}" "$(wine_path "$wav")"
        slot=$((slot + 1))
    done
    printf '[COMM]\r\n'
    if [[ $link =~ ^COM([0-9]+)@([0-9]+)$ ]]; then
        printf 'Link=serial\r\nComPort=%s\r\nBaudRate=%s\r\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
        printf 'Link=tcp\r\nHost=127.0.0.1\r\nPort=%s\r\n' "$link"
    fi
} >"$ini"
