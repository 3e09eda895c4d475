#!/usr/bin/env bash
# The operators' package as an operator gets it: built, unpacked into a fresh
# folder and run in a fresh Wine prefix. The unpacked termsim.exe serves TCP,
# the unpacked Tavrolin.exe writes six prompts made with sox and plays them,
# driven from outside by tavdrive; the package termsim.exe committed must be
# the one the six files make. The unpacked tavctl.exe then checks the six
# files and writes them, in another order, to the same termsim.exe, which
# must commit that package; Ctrl+C must stop termsim.exe cleanly.
#
# Usage: package_write_and_play.sh BUILD_DIR ARCH ZIP VERSION TAVDRIVE.exe
set -u
build_dir=$1 arch=$2 zip=$3 version=$4 tavdrive=$5
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavrolin-release.XXXXXX)
termsim_pid=
program_pid=
wine_started=

cleanup() {
    stop_pid "$program_pid"
    stop_pid "$termsim_pid"
    [ -n "$wine_started" ] && wine_down
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "release: $*" >&2; exit 1; }

"${CMAKE:-cmake}" --build "$build_dir" --target package >"$work/build.log" 2>&1 ||
    fail "the package does not build: $(tail -n 20 "$work/build.log")"
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "cannot unpack $zip"
package=$work/unpacked/$(basename "$zip" .zip)
python3 "$here/check_package.py" "$package" "$version" || fail "the package is not as shipped"

"$root/scripts/make-prompts.sh" "$work/prompts" >/dev/null || fail "cannot make the prompts"
prompts=()
for name in pass_error fp_error verify_ok reverify card_error bell; do
    prompts+=("$work/prompts/$name.wav")
done

# A prefix of its own, as on an operator's machine where nothing was installed.
. "$root/scripts/wine-env.sh" "$work/wine" "$arch"
wine_started=1
wine_up

"$WINE" "$package/termsim.exe" --listen 127.0.0.1:0 --ready-file "$(wine_path "$work/ready")" \
    --store "$(wine_path "$work/store")" >"$work/termsim.out" 2>"$work/termsim.err" </dev/null &
termsim_pid=$!
wait_for 60 ready_or_gone "$work/ready" "$termsim_pid"
[ -s "$work/ready" ] ||
    fail "termsim.exe not ready within 60 s: $(cat "$work/termsim.out" "$work/termsim.err")"
port=$(tr -d '\r\n' <"$work/ready")
grep -q "termsim: listening on 127.0.0.1:$port" "$work/termsim.out" ||
    fail "termsim.exe did not say where it listens: $(cat "$work/termsim.out")"

"$root/scripts/write-settings.sh" "$WINEPREFIX/drive_c/windows/Morvandel.ini" "$port" "${prompts[@]}"

"$WINE" "$package/Tavrolin.exe" </dev/null >"$work/program.out" 2>&1 &
program_pid=$!
timeout 120 "$WINE" "$tavdrive" wait-dialog 30000 click 1089 click 1072 \
    wait-text 1000 "Play OK!" 60000 close wait-gone 15000 </dev/null >"$work/drive.out" 2>&1 ||
    fail "the write did not end in \"Play OK!\": $(cat "$work/drive.out")
termsim.exe said: $(cat "$work/termsim.out")"
wait_for 15 gone "$program_pid" || fail "Tavrolin.exe did not end"
program_pid=

python3 "$root/scripts/expected-package.py" "$work/expected.bin" "${prompts[@]}" ||
    fail "cannot compute the expected package"
[ -f "$work/store/package.bin" ] || fail "termsim.exe committed no package"
cmp "$work/expected.bin" "$work/store/package.bin" ||
    fail "the committed package differs from the one the six files make"
grep -q '"op":"command","code":29,"arg":0,"status":"ok"' "$work/store/requests.jsonl" ||
    fail "no play command reached termsim.exe: $(cat "$work/store/requests.jsonl")"

win_prompts=()
for prompt in "${prompts[@]}"; do win_prompts+=("$(wine_path "$prompt")"); done
"$WINE" "$package/tavctl.exe" check "${win_prompts[@]}" </dev/null >"$work/check.out" 2>&1 ||
    fail "tavctl.exe check flagged the made prompts: $(cat "$work/check.out")"
grep -q "^6 files, none flagged" "$work/check.out" ||
    fail "tavctl.exe check did not judge the six files: $(cat "$work/check.out")"

# The same six files, last first: a package unlike the one just committed.
reversed=()
for ((i = ${#prompts[@]} - 1; i >= 0; --i)); do reversed+=("${prompts[i]}"); done
win_reversed=()
for prompt in "${reversed[@]}"; do win_reversed+=("$(wine_path "$prompt")"); done
"$WINE" "$package/tavctl.exe" write --terminal "127.0.0.1:$port" --json "${win_reversed[@]}" \
    </dev/null >"$work/write.out" 2>"$work/write.err" ||
    fail "tavctl.exe write failed: $(cat "$work/write.out" "$work/write.err")"
grep -q '"ok":true,"outcome":"committed"' "$work/write.out" ||
    fail "tavctl.exe write reported no commit: $(cat "$work/write.out")"
python3 "$root/scripts/expected-package.py" "$work/reversed.bin" "${reversed[@]}" ||
    fail "cannot compute the expected package"
cmp "$work/reversed.bin" "$work/store/package.bin" ||
    fail "the package tavctl.exe wrote differs from the one the six files make"

# Ctrl+C: Wine hands SIGINT to the console program as a Ctrl+C event.
kill -INT "$termsim_pid"
wait_for 15 gone "$termsim_pid" || fail "termsim.exe did not stop on Ctrl+C"
termsim_pid=
grep -q "termsim: stopped" "$work/termsim.out" ||
    fail "termsim.exe did not stop cleanly: $(tail -n 5 "$work/termsim.out")"
echo "release: $(basename "$zip"): package written and played, written again by tavctl.exe ($(stat -c %s "$work/store/package.bin") bytes), and termsim.exe stopped"
