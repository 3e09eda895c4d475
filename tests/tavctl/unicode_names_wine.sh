#!/usr/bin/env bash
# tavctl.exe itself under Wine on an English system (code page 1252): a
# Chinese file name on its command line reaches the command whole, the file
# opens, and the name comes back in the output as UTF-8 when that is
# redirected to a file. Terminal names that would share a folder on Windows,
# or name a device, are refused before any terminal is touched.
#
# Usage: unicode_names_wine.sh BUILD_DIR ARCH TAVCTL.exe
set -u
build_dir=$1 arch=$2 tavctl=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavctl-unicode.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "unicode-names: $*" >&2; exit 1; }

# One second of 8000 Hz, 8-bit, mono silence.
python3 - "$work/通过.wav" <<'PY' || fail "cannot make the prompt"
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(1)
    out.setframerate(8000)
    out.writeframes(bytes([128]) * 8000)
PY

. "$root/scripts/wine-env.sh" "$build_dir" "$arch"
wine_up
run() { "$WINE" "$tavctl" "$@" </dev/null >"$work/out" 2>"$work/err"; }

run check "$(wine_path "$work/通过.wav")" ||
    fail "check refused the prompt: $(cat "$work/out" "$work/err")"
grep -q "通过.wav" "$work/out" || fail "check does not name the prompt: $(cat "$work/out")"

run convert "$(wine_path "$work/通过.wav")" "$(wine_path "$work/转换.wav")" ||
    fail "convert failed: $(cat "$work/out" "$work/err")"
[ -s "$work/转换.wav" ] || fail "convert made no 转换.wav: $(ls "$work")"

run check "$(wine_path "$work/缺失.wav")"
[ $? = 1 ] || fail "a missing prompt is not flagged: $(cat "$work/out" "$work/err")"
grep -q "缺失.wav" "$work/out" "$work/err" ||
    fail "the missing prompt is not named: $(cat "$work/out" "$work/err")"
# Six copies of the prompt; no terminal listens at these ports, and none
# may be reached: the names are refused first.
prompts=()
for slot in 1 2 3 4 5 6; do prompts+=("$(wine_path "$work/通过.wav")"); done
for site in "127.0.0.1:7901 Gate|127.0.0.1:7902 gate|already taken" \
            "127.0.0.1:7901 CON|127.0.0.1:7902 gate-2|a device name"; do
    IFS='|' read -r first second expected <<<"$site"
    printf '%s\r\n%s\r\n' "$first" "$second" >"$work/site.txt"
    run write --terminals "$(wine_path "$work/site.txt")" --backup "$(wine_path "$work/backup")" \
        "${prompts[@]}"
    [ $? = 2 ] || fail "$first / $second: not refused: $(cat "$work/out" "$work/err")"
    grep -q "$expected" "$work/err" || fail "$first / $second: $(cat "$work/err")"
    [ ! -e "$work/backup" ] || fail "$first / $second: a backup folder was made"
done
echo "unicode-names: check and convert took Chinese names whole; names Windows would mix up were refused"
