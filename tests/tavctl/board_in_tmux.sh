#!/usr/bin/env bash
# The live board of "tavctl write" in a real console: a tmux window of 8 rows
# with scroll-on-clear on (a console that keeps a cleared screen in its
# history). Twelve terminals are written, four at a time; afterwards the
# history holds each terminal's outcome once and one summary, the board's
# last, not a copy per redraw, and the board was redrawn at most a few times
# a second, never clearing the screen.
#
# Usage: board_in_tmux.sh TAVCTL TERMSIM
set -u
tavctl=$1 termsim=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavctl-tmux.XXXXXX)
socket="$work/tmux.socket"
pids=()
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "board-in-tmux: $*" >&2; exit 1; }

"$root/scripts/make-prompts.sh" "$work/prompts" >/dev/null || fail "cannot make the prompts"
: >"$work/site.txt"
for n in $(seq -w 1 12); do
    mkdir "$work/t$n"
    "$termsim" --listen 127.0.0.1:0 --ready-file "$work/t$n/ready" --store "$work/t$n/store" \
        --delay-ms 80 </dev/null >"$work/t$n/out" 2>&1 &
    pids+=($!)
    wait_for 10 ready_or_gone "$work/t$n/ready" "$!"
    [ -s "$work/t$n/ready" ] || fail "termsim t$n did not start: $(cat "$work/t$n/out")"
    echo "127.0.0.1:$(cat "$work/t$n/ready") t$n" >>"$work/site.txt"
done

# The pane waits for the go, so that everything it shows is piped out too.
prompts=()
for name in pass_error fp_error verify_ok reverify card_error bell; do
    prompts+=("$work/prompts/$name.wav")
done
cat >"$work/run.sh" <<RUN
#!/bin/sh
while [ ! -e "$work/go" ]; do sleep 0.05; done
start=\$(date +%s.%N)
"$tavctl" write --jobs 4 --terminals "$work/site.txt" ${prompts[*]} >"$work/report"
echo \$? "\$start" "\$(date +%s.%N)" >"$work/finished"
sleep 600
RUN
chmod +x "$work/run.sh"
tmux -S "$socket" -f /dev/null new-session -d -x 100 -y 8 "TERM=xterm $work/run.sh" ||
    fail "tmux did not start"
tmux -S "$socket" set-option -g scroll-on-clear on
tmux -S "$socket" set-option -g history-limit 10000
tmux -S "$socket" pipe-pane -o "cat >>'$work/raw'"
touch "$work/go"
wait_for 120 test -s "$work/finished" || fail "the write did not end within 120 s"
read -r status started ended <"$work/finished"
[ "$status" = 0 ] || fail "exit status $status: $(cat "$work/report")"
tmux -S "$socket" capture-pane -p -S - -E - >"$work/seen"

summaries=$(grep -c '^[0-9]* done, ' "$work/seen")
[ "$summaries" = 1 ] || fail "$summaries summaries in the history, not the board's last alone"
for n in $(seq -w 1 12); do
    lines=$(grep -c "^t$n  committed" "$work/seen")
    [ "$lines" = 1 ] || fail "t$n's outcome is in the history $lines times"
done
grep -q $'\e\\[J' "$work/raw" && fail "the board cleared the screen"
seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')
redraws=$(grep -o $'\e\\[[0-9]*A' "$work/raw" | wc -l)
# Four redraws a second, and one for each terminal's outcome.
most=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 4 + 12 + 4 }')
[ "$redraws" -le "$most" ] || fail "$redraws redraws in $seconds s, more than $most"
echo "board-in-tmux: 1 summary, 12 outcomes, $redraws redraws in $seconds s"
