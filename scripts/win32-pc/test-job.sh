#!/bin/bash
# shellcheck disable=SC2317  # the parts are called through part()
# The test job the emulated 32-bit PC runs: the release zip unpacked and its
# 32-bit programs run against the Linux termsim, as an operator would run
# them. Each part's time and outcome go to out/parts; what the terminals
# committed is saved in out/ for the host to compare with the package the
# prompts make. Exits 0 only when every part passed.
#
# The job disk holds: job.sh (this), the zip, termsim, prompts/*.wav,
# scripts/ (the Wine set-up and the settings writer), helpers/ (32-bit test
# programs that are not shipped) and program-path (where the program-text
# test starts the program).
set -u
job=/job
out=$job/out
# shellcheck source=../wine-env.sh
. "$job/scripts/wine-env.sh" /root/tavrolin win32
prompts=()
for name in pass_error fp_error verify_ok reverify card_error bell; do
    prompts+=("$job/prompts/$name.wav")
done
win_prompts=()
for prompt in "${prompts[@]}"; do win_prompts+=("$(wine_path "$prompt")"); done
app=
pids=()
failed=0

fail() { echo "FAILED: $*"; return 1; }

# The emulated CPU runs every program here many times slower than a PC does,
# termsim included: tavctl.exe waits this long for each answer (its whole read
# is bounded by this wait plus the frames' time on the line), so that only a
# wrong answer fails, not a slow one.
answer_wait_ms=60000

# start_termsim NAME [ARGS...]: a termsim with a store of its own, in the
# background; its port (0 on a serial line) is in /tmp/NAME.port.
start_termsim() {
    local name=$1
    shift
    "$job/termsim" "$@" --ready-file "/tmp/$name.port" --store "/tmp/$name-store" \
        >"$out/$name-termsim.log" 2>&1 </dev/null &
    pids+=($!)
    wait_for 30 ready_or_gone "/tmp/$name.port" "$!"
    [ -s "/tmp/$name.port" ] || fail "termsim $name did not start: $(cat "$out/$name-termsim.log")"
}

# serial_terminal NAME COM: a pty pair whose one end is COM port COM of the
# prefix and whose other end is served by termsim NAME at 115200 baud.
serial_terminal() {
    local name=$1 com=$2
    socat "pty,raw,echo=0,link=/tmp/$name-client" "pty,raw,echo=0,link=/tmp/$name-terminal" \
        </dev/null >"$out/$name-socat.log" 2>&1 &
    pids+=($!)
    wait_for 30 test -e "/tmp/$name-terminal" || fail "socat made no pty pair for $name" || return 1
    wait_for 30 test -e "/tmp/$name-client" || fail "socat made no pty pair for $name" || return 1
    ln -sfn "/tmp/$name-client" "$WINEPREFIX/dosdevices/com$com"
    start_termsim "$name" --serial "/tmp/$name-terminal" --baud 115200
}

# keep_package NAME SAVED: what termsim NAME committed, for the host to compare.
keep_package() {
    [ -f "/tmp/$1-store/package.bin" ] || fail "termsim $1 committed no package" || return 1
    cp "/tmp/$1-store/package.bin" "$out/$2.bin"
}

unpack() {
    mkdir -p /root/app
    unzip -q "$job"/Tavrolin-*-win32.zip -d /root/app || return 1
    app=$(echo /root/app/Tavrolin-*-win32)
    [ -f "$app/Tavrolin.exe" ] && [ -f "$app/ZQViaDev.dll" ] && [ -f "$app/tavctl.exe" ]
}

# dialog_write NAME LINK: the dialog writes the six prompts with auto-play
# over LINK (a TCP port or COMn@BAUD), driven from outside as the demo does.
dialog_write() {
    local name=$1 link=$2 program
    "$job/scripts/write-settings.sh" "$WINEPREFIX/drive_c/windows/Morvandel.ini" "$link" "${prompts[@]}"
    "$WINE" "$app/Tavrolin.exe" </dev/null >"$out/$name-program.log" 2>&1 &
    program=$!
    timeout 1500 "$WINE" "$job/helpers/tavdrive.exe" wait-dialog 600000 click 1089 click 1072 \
        wait-text 1000 "Play OK!" 600000 close wait-gone 120000 </dev/null >"$out/$name-drive.log" 2>&1 ||
        fail "the write did not end in \"Play OK!\": $(cat "$out/$name-drive.log")" || return 1
    wait_for 60 gone "$program" || fail "Tavrolin.exe did not end" || return 1
    grep -q '"op":"command","code":29,"arg":0,"status":"ok"' "/tmp/$name-store/requests.jsonl" ||
        fail "no play command reached termsim $name" || return 1
    keep_package "$name" "$name"
}

dialog_tcp() {
    start_termsim dialog-tcp --listen 127.0.0.1:0 || return 1
    dialog_write dialog-tcp "$(cat /tmp/dialog-tcp.port)"
}

dialog_com() {
    serial_terminal dialog-com 5 || return 1
    dialog_write dialog-com COM5@115200
}

tavctl_check() {
    "$WINE" "$app/tavctl.exe" check "${win_prompts[@]}" </dev/null >"$out/check.log" 2>&1 ||
        fail "tavctl.exe check flagged the prompts: $(cat "$out/check.log")" || return 1
    grep -q "^6 files, none flagged" "$out/check.log" || fail "tavctl.exe check judged no six files"
}

# Two terminals at once: one over TCP, one over a COM port.
tavctl_write() {
    start_termsim write-tcp --listen 127.0.0.1:0 || return 1
    serial_terminal write-com 6 || return 1
    "$WINE" "$app/tavctl.exe" write --verify --timeout "$answer_wait_ms" --terminal "127.0.0.1:$(cat /tmp/write-tcp.port)" \
        --terminal COM6@115200 "${win_prompts[@]}" </dev/null >"$out/write.log" 2>"$out/write-err.log" ||
        fail "tavctl.exe write failed: $(cat "$out/write.log" "$out/write-err.log")" || return 1
    grep -q "^2 of 2 terminals committed" "$out/write.log" || fail "tavctl.exe write reported no two commits" ||
        return 1
    keep_package write-tcp write-tcp && keep_package write-com write-com
}

tavctl_read() {
    "$WINE" "$app/tavctl.exe" read --timeout "$answer_wait_ms" --terminal "127.0.0.1:$(cat /tmp/write-tcp.port)" 'Z:\tmp\read' \
        </dev/null >"$out/read.log" 2>&1 || fail "tavctl.exe read failed: $(cat "$out/read.log")" || return 1
    cp /tmp/read/package.bin "$out/read.bin" || return 1
    find /tmp/read -name '*.wav' | wc -l >"$out/read-wavs"
}

# The program-text test starts the program where its build put it, and needs
# the device library beside itself: it runs there, beside the shipped copies.
program_texts() { # LANG
    local dir
    dir=$(dirname "$(cat "$job/program-path")")
    mkdir -p "$dir"
    cp "$app/Tavrolin.exe" "$app/ZQViaDev.dll" "$job/helpers/app_ui_test.exe" "$dir/"
    LANG=$1 "$WINE" "$dir/app_ui_test.exe" --gtest_filter='ProgramTexts.*' </dev/null \
        >"$out/texts-$1.log" 2>&1 || fail "the program's texts differ: $(cat "$out/texts-$1.log")"
}

# part NAME COMMAND...: runs one part, noting its time (ms) and outcome.
part() {
    local name=$1 start status=passed
    shift
    start=$(date +%s%N)
    echo "== $name"
    "$@" || { status=FAILED; failed=1; }
    echo "$name $((($(date +%s%N) - start) / 1000000)) $status" >>"$out/parts"
}

# The kernel's time since power-on is the boot's share of the run.
echo "boot $(($(cut -d. -f1 /proc/uptime) * 1000)) passed" >"$out/parts"
mkdir -p /root/tavrolin/bin
cp "$job/helpers/desktop_keeper.exe" /root/tavrolin/bin/
part wine-up wine_up
part unpack unpack
part dialog-tcp dialog_tcp
part dialog-com dialog_com
part tavctl-check tavctl_check
part tavctl-write tavctl_write
part tavctl-read tavctl_read
part program-texts-en program_texts en_US.UTF-8
part program-texts-zh program_texts zh_CN.UTF-8
for pid in "${pids[@]}"; do stop_pid "$pid"; done
wine_down
exit "$failed"
