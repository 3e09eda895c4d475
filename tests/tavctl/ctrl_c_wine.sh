#!/usr/bin/env bash
# Ctrl+C on tavctl.exe write under Wine (which hands SIGINT to a console
# program as a Ctrl+C event): the terminal being written finishes, commits
# and gets its closing calls; the terminals not started are reported so and
# see no request at all. Then a second Ctrl+C during a long backup read:
# tavctl reports within its bound and the terminal gets no write. Last,
# Ctrl+C during tavctl.exe convert: it ends at once with status 130 and
# writes nothing.
#
# Usage: ctrl_c_wine.sh BUILD_DIR ARCH TAVCTL.exe TERMSIM
set -u
build_dir=$1 arch=$2 tavctl=$3 termsim=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavctl-ctrl-c.XXXXXX)
pids=()
tavctl_pid=
cleanup() {
    stop_pid "$tavctl_pid"
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "ctrl-c: $*" >&2; exit 1; }

"$root/scripts/make-prompts.sh" "$work/prompts" >/dev/null || fail "cannot make the prompts"
prompts=()
for name in pass_error fp_error verify_ok reverify card_error bell; do
    prompts+=("$(wine_path "$work/prompts/$name.wav")")
done

# The first terminal answers slowly, so that Ctrl+C comes while it is written.
terminals=()
for n in 1 2 3; do
    delay=()
    [ "$n" = 1 ] && delay=(--delay-ms 60)
    mkdir "$work/store$n"
    "$termsim" --listen 127.0.0.1:0 --ready-file "$work/ready$n" --store "$work/store$n" \
        "${delay[@]}" </dev/null >"$work/termsim$n.out" 2>&1 &
    pids+=($!)
    wait_for 10 ready_or_gone "$work/ready$n" "$!"
    [ -s "$work/ready$n" ] || fail "termsim $n did not start: $(cat "$work/termsim$n.out")"
    terminals+=(--terminal "127.0.0.1:$(cat "$work/ready$n")")
done

. "$root/scripts/wine-env.sh" "$build_dir" "$arch"
wine_up
"$WINE" "$tavctl" write --jobs 1 "${terminals[@]}" "${prompts[@]}" \
    </dev/null >"$work/report" 2>"$work/progress" &
tavctl_pid=$!
# termsim logs the package write once its data is through, before the commit.
wait_for 60 grep -q '"op":"write"' "$work/store1/requests.jsonl" ||
    fail "the first terminal got no write: $(cat "$work/progress")"
kill -INT "$tavctl_pid"
wait "$tavctl_pid"
status=$?
tavctl_pid=
[ "$status" = 1 ] || fail "exit status $status, not 1: $(cat "$work/report" "$work/progress")"

grep -q "^127.0.0.1-[0-9]*  127.0.0.1:[0-9]*  committed  " "$work/report" ||
    fail "the terminal being written did not commit: $(cat "$work/report")"
[ "$(grep -c "  not started: interrupted" "$work/report")" = 2 ] ||
    fail "the other two are not reported as not started: $(cat "$work/report")"
grep -q '"op":"command","code":129,"arg":1' "$work/store1/requests.jsonl" ||
    fail "the first terminal's link was not closed by its closing calls"
python3 "$root/scripts/expected-package.py" "$work/expected.bin" "$work"/prompts/{pass_error,fp_error,verify_ok,reverify,card_error,bell}.wav ||
    fail "cannot compute the expected package"
cmp -s "$work/expected.bin" "$work/store1/package.bin" ||
    fail "the first terminal does not hold the package the six files make"
for n in 2 3; do
    [ ! -s "$work/store$n/requests.jsonl" ] || fail "terminal $n was written after Ctrl+C"
    [ ! -e "$work/store$n/package.bin" ] || fail "terminal $n holds a package"
done
echo "ctrl-c: the terminal being written committed and closed its link; 2 not started"

# A terminal at 9600 baud holding the package: its backup read takes about
# as many seconds as the package has kilobytes.
mkdir "$work/store4"
cp "$work/expected.bin" "$work/store4/package.bin"
"$termsim" --listen 127.0.0.1:0 --ready-file "$work/ready4" --store "$work/store4" \
    --line-rate 9600 </dev/null >"$work/termsim4.out" 2>&1 &
pids+=($!)
wait_for 10 ready_or_gone "$work/ready4" "$!"
[ -s "$work/ready4" ] || fail "termsim 4 did not start: $(cat "$work/termsim4.out")"
"$WINE" "$tavctl" write --backup "$(wine_path "$work/backup")" \
    --terminal "127.0.0.1:$(cat "$work/ready4")" "${prompts[@]}" \
    </dev/null >"$work/report2" 2>"$work/progress2" &
tavctl_pid=$!
wait_for 60 test -s "$work/store4/requests.jsonl" ||
    fail "the paced terminal got no request: $(cat "$work/progress2")"
kill -INT "$tavctl_pid"
wait_for 30 grep -q "Ctrl-C" "$work/progress2" ||
    fail "the first Ctrl+C was not acknowledged: $(cat "$work/progress2")"
kill -INT "$tavctl_pid"
pressed=$SECONDS
wait "$tavctl_pid"
status=$?
tavctl_pid=
[ "$status" = 1 ] || fail "exit status $status after two Ctrl+C, not 1: $(cat "$work/report2")"
# Generous: the backup alone takes far longer.
[ $((SECONDS - pressed)) -le 15 ] || fail "tavctl took $((SECONDS - pressed)) s to end"
grep -q "FAILED at backup: cut by a second Ctrl-C" "$work/report2" ||
    fail "the cut terminal is not reported so: $(cat "$work/report2")"
! grep -q '"op":"write"' "$work/store4/requests.jsonl" || fail "the paced terminal was written"
cmp -s "$work/expected.bin" "$work/store4/package.bin" || fail "the paced terminal's package changed"
echo "ctrl-c: a second Ctrl+C ended tavctl in $((SECONDS - pressed)) s; the terminal was not written"

# A recording of 4 GB of silence that takes no disk space, which convert
# --trim reads whole; Ctrl+C once tavctl.exe holds it open.
python3 - "$work/huge.wav" <<'PYTHON' || fail "cannot make the long recording"
import struct, sys
data = 0xFFFF0000
with open(sys.argv[1], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 2, 48000, 192000, 4, 16) + b"data" + struct.pack("<I", data))
    f.truncate(44 + data)
PYTHON
echo "earlier prompt" >"$work/prompt.wav"
"$WINE" "$tavctl" convert --trim "$(wine_path "$work/huge.wav")" "$(wine_path "$work/prompt.wav")" \
    </dev/null >"$work/report3" 2>"$work/progress3" &
tavctl_pid=$!
holds_open() { ls -l "/proc/$1/fd" 2>/dev/null | grep -q " -> $2\$"; }
wait_for 60 holds_open "$tavctl_pid" "$work/huge.wav" ||
    fail "tavctl.exe did not open the recording: $(cat "$work/progress3")"
kill -INT "$tavctl_pid"
wait "$tavctl_pid"
status=$?
tavctl_pid=
[ "$status" = 130 ] || fail "convert: exit status $status, not 130: $(cat "$work/report3" "$work/progress3")"
# A Windows console program ends its lines with CR LF.
tr -d '\r' <"$work/progress3" | grep -qx "tavctl: convert: interrupted (Ctrl-C); no prompt was written" ||
    fail "convert does not say it was interrupted: $(cat "$work/progress3")"
[ "$(cat "$work/prompt.wav")" = "earlier prompt" ] || fail "convert changed the earlier prompt"
! ls "$work"/*tavctl-part* >/dev/null 2>&1 || fail "convert left a part file"
echo "ctrl-c: convert ended at once with status 130 and wrote nothing"
