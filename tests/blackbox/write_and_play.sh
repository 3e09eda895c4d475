#!/usr/bin/env bash
# The real Tavrolin.exe under Wine against termsim, driven from outside the
# process: six remembered paths, auto-play ticked, "Write", "Play OK!", and the
# package termsim committed compared byte for byte with the expected one.
#
# Usage: write_and_play.sh BUILD_DIR ARCH TERMSIM TAVDRIVE.exe TAVROLIN.exe
set -u
build_dir=$1 arch=$2 termsim=$3 tavdrive=$4 program=$5
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavrolin-blackbox.XXXXXX)
termsim_pid=
program_pid=
settings=
saved_settings=

cleanup() {
    stop_pid "$program_pid"
    stop_pid "$termsim_pid"
    if [ -n "$settings" ]; then
        if [ -n "$saved_settings" ]; then mv -f "$saved_settings" "$settings"; else rm -f "$settings"; fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "blackbox: $*" >&2; exit 1; }

python3 "$here/make_inputs.py" "$work" || fail "cannot make the WAV files"

"$termsim" --listen 127.0.0.1:0 --ready-file "$work/ready" --store "$work/store" \
    >"$work/termsim.log" 2>&1 </dev/null &
termsim_pid=$!
wait_for 10 ready_or_gone "$work/ready" "$termsim_pid" || fail "termsim not ready within 10 s"
[ -s "$work/ready" ] || fail "termsim exited: $(cat "$work/termsim.log")"
port=$(head -n 1 "$work/ready")

. "$root/scripts/wine-env.sh" "$build_dir" "$arch"
wine_up

# The program's settings file in the prefix's Windows folder: the library's
# link and the six remembered paths.
settings="$WINEPREFIX/drive_c/windows/Morvandel.ini"
if [ -e "$settings" ]; then
    saved_settings="$work/Morvandel.ini.saved"
    cp -p "$settings" "$saved_settings"
fi
"$root/scripts/write-settings.sh" "$settings" "$port" "$work"/slot{0,1,2,3,4,5}.wav

"$WINE" "$program" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!
timeout 60 "$WINE" "$tavdrive" wait-dialog 20000 click 1089 click 1072 \
    wait-text 1000 "Play OK!" 20000 close wait-gone 20000 </dev/null >"$work/drive.out" 2>&1 ||
    fail "the program did not end with \"Play OK!\": $(cat "$work/drive.out")"
wait_for 10 gone "$program_pid" || fail "the program did not end after its dialog closed"
program_pid=

[ -f "$work/store/package.bin" ] || fail "termsim committed no package"
cmp "$work/expected.bin" "$work/store/package.bin" || fail "the committed package differs from the expected one"
grep -q '"op":"command","code":29,"arg":0,"status":"ok"' "$work/store/requests.jsonl" ||
    fail "no play command reached termsim: $(cat "$work/store/requests.jsonl")"
echo "blackbox: package of $(stat -c %s "$work/store/package.bin") bytes committed and played"
