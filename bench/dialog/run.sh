#!/usr/bin/env bash
# The dialog's write beside tavctl.exe's: the largest package (six full
# slots of samples no coder shrinks) written through the same 32-bit
# ZQViaDev.dll to termsim over TCP with D ms added each way (bench_line's
# delaying relay), from the package write's first percent to the answer to
# command 28, by the real dialog (bench_dialog dialog: a click of "Write",
# under Wine with Xvfb) and by tavctl.exe's write path (bench_dialog console:
# the same write sequence through a library object without a window). Runs
# alternate between the two, each with a fresh termsim and relay, so that a
# change in the machine's load falls on both alike; a run counts only when
# termsim committed the package. Prints each run, then the medians and the
# dialog's median over the console's.
#
# Usage: bench/dialog/run.sh [--runs N] [--delay-ms D] [--native-build DIR] [--windows-build DIR]
# Build first: cmake --build --preset native --target termsim bench_line
#              cmake --build --preset windows --target bench_dialog
# Other Wine users of the build tree wait: run it as
#   flock /tmp/wine-tests.lock bench/dialog/run.sh
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/shell-lib.sh"

runs=5
delay=50
native_build="$root/build/native"
windows_build="$root/build/windows"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --delay-ms) delay=$2; shift 2 ;;
        --native-build) native_build=$2; shift 2 ;;
        --windows-build) windows_build=$2; shift 2 ;;
        *) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
bin="$native_build/bin"
for program in "$bin/termsim" "$bin/bench_line" "$windows_build/bin/bench_dialog.exe"; do
    [ -x "$program" ] || [ -f "$program" ] || { echo "run.sh: build $program first" >&2; exit 2; }
done

work="$(mktemp -d /tmp/bench-dialog.XXXXXX)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    wine_down
    rm -rf "$work"
}
trap cleanup EXIT
. "$root/scripts/wine-env.sh" "$windows_build" win32
wine_up

# start NAME READY_FILE COMMAND...: starts COMMAND in the background, waits for READY_FILE.
start() {
    local name=$1 ready=$2
    shift 2
    "$@" </dev/null >"$run_dir/$name.log" 2>&1 &
    pids+=($!)
    wait_for 20 ready_or_gone "$ready" "$!" || true
    [ -e "$ready" ] || { echo "failed: $name did not start"; return 1; }
}

stop_all() {
    local pid
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    pids=()
}

one_run() {
    start termsim "$run_dir/termsim.ready" "$bin/termsim" --listen 127.0.0.1:0 \
        --store "$run_dir/store" --ready-file "$run_dir/termsim.ready" || return 0
    start line "$run_dir/line.ready" "$bin/bench_line" tcp --listen 127.0.0.1:0 \
        --connect "127.0.0.1:$(cat "$run_dir/termsim.ready")" --delay-ms "$delay" \
        --ready-file "$run_dir/line.ready" || return 0
    mkdir -p "$run_dir/slots"
    local outcome
    outcome="$(timeout 300 "$WINE" "$windows_build/bin/bench_dialog.exe" "$client" \
        "$(wine_path "$run_dir/slots")" "$(cat "$run_dir/line.ready")" 2>&1 | tr -d "\r" | tail -n 1)"
    case "$outcome" in
        "ok "*) [ -s "$run_dir/store/package.bin" ] || outcome="failed: termsim holds no package" ;;
    esac
    echo "${outcome:-failed: no result}"
}

results="$work/results"
: >"$results"
for round in $(seq 1 "$runs"); do
    for client in console dialog; do
        run_dir="$work/$client-$round"
        mkdir -p "$run_dir"
        one_run >"$run_dir/outcome"
        stop_all
        echo "$client $round $(cat "$run_dir/outcome")" | tee -a "$results" >&2
    done
done

awk -v runs="$runs" -v delay="$delay" '
    $3 == "ok" { times[$1] = times[$1] " " $4 }
    function median(list,    values, n, i, j, t) {
        n = split(list, values, " ")
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
            if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
        if (n == 0) return -1
        return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    END {
        printf "largest package over tcp-%d, %d runs each (median, begin to command 28)\n", delay, runs
        console = median(times["console"]); dialog = median(times["dialog"])
        printf "  tavctl.exe (no window)  %.3f s\n", console
        printf "  dialog                  %.3f s\n", dialog
        if (console > 0 && dialog > 0) printf "  dialog / tavctl.exe     %.2f\n", dialog / console
    }' "$results"
