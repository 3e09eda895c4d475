#!/usr/bin/env bash
# The transfer on real links: writes the largest package (393228 bytes) to
# termsim with the native client (bench_write, the protocol's client session)
# and with the library as operators run it (bench_library.exe over
# ZQViaDev.dll, the Windows build under Wine), and sends a file of the same
# bytes with ZMODEM (sz/rz from lrzsz, installed here when missing), over
#   serial        a pty line paced at 115200 baud (bench_line serial)
#   serial-flips  the same line with one bit flipped per 50 KB towards the terminal
#   tcp-0 tcp-20 tcp-50 tcp-150
#                 TCP through a relay that adds 0, 20, 50 or 150 ms each way
# Every run starts its own termsim (or rz) on a fresh store and counts only
# when the terminal committed the package byte for byte (rz's file equals the
# input); anything else is reported as failed and not timed. Runs go in
# rounds (each link and client once per round) so that a change in the
# machine's load falls on all of them alike. It prints a table of medians.
#
# Usage: bench/links/run.sh [--runs N] [--links "serial tcp-50 ..."] [--no-library]
#                           [--native-build DIR] [--windows-build DIR]
# Build first: cmake --build --preset native --target termsim bench_line bench_write
#              cmake --build --preset windows-x64 --target bench_library   (or windows)
# Run it under nice -n 19 on a machine as idle as you can get: termsim and the
# line are paced in software, and a busy CPU costs line time.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/shell-lib.sh"

runs=3
links="serial serial-flips tcp-0 tcp-20 tcp-50 tcp-150"
library=1
native_build="$root/build/native"
windows_build="$root/build/$("$root/scripts/windows-preset")"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --links) links=$2; shift 2 ;;
        --no-library) library=0; shift ;;
        --native-build) native_build=$2; shift 2 ;;
        --windows-build) windows_build=$2; shift 2 ;;
        *) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done

readonly baud=115200
readonly flip_every=51200
readonly com_port=250
bin="$native_build/bin"
for program in termsim bench_line bench_write; do
    [ -x "$bin/$program" ] || { echo "run.sh: build $bin/$program first" >&2; exit 2; }
done
if [ "$library" = 1 ] && [ ! -f "$windows_build/bin/bench_library.exe" ]; then
    echo "run.sh: build $windows_build/bin/bench_library.exe first (or give --no-library)" >&2
    exit 2
fi
if ! command -v sz >/dev/null || ! command -v rz >/dev/null; then
    echo "run.sh: installing lrzsz for the ZMODEM reference" >&2
    sudo_if_needed=""
    [ "$(id -u)" = 0 ] || sudo_if_needed=sudo
    $sudo_if_needed apt-get install -y -q lrzsz >&2
fi

work="$(mktemp -d /tmp/bench-links.XXXXXX)"
pids=()
com_link=""
cleanup() {
    local pid
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    [ -z "$com_link" ] || rm -f "$com_link"
    if [ "$library" = 1 ]; then wine_down; fi
    rm -rf "$work"
}
trap cleanup EXIT
if [ "$library" = 1 ]; then
    arch=win32
    [ "${windows_build##*/}" = windows-x64 ] && arch=win64
    . "$root/scripts/wine-env.sh" "$windows_build" "$arch"
    wine_up
    com_link="$WINEPREFIX/dosdevices/com$com_port"
fi

package="$work/package.bin"
"$bin/bench_write" --make-package "$package" --seed 1
results="$work/results"
: >"$results"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }

# start NAME READY_FILE COMMAND...: starts COMMAND in the background, waits for READY_FILE.
start() {
    local name=$1 ready=$2
    shift 2
    "$@" </dev/null >"$run_dir/$name.log" 2>&1 &
    pids+=($!)
    if ! wait_for 20 ready_or_gone "$ready" "$!" || [ ! -e "$ready" ]; then
        echo "$name did not start: $(tail -n 3 "$run_dir/$name.log")"
        return 1
    fi
}

stop_all() {
    local pid
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    pids=()
}

# The settings file the library reads: section COMM only.
library_settings() {
    if [ "$1" = serial ]; then
        printf '[COMM]\r\nLink=serial\r\nComPort=%s\r\nBaudRate=%s\r\n' "$com_port" "$baud"
    else
        printf '[COMM]\r\nLink=tcp\r\nHost=127.0.0.1\r\nPort=%s\r\n' "$2"
    fi >"$run_dir/bench.ini"
}

# client_write CLIENT ADDRESS: one write and commit; prints its result line.
client_write() {
    if [ "$1" = native ]; then
        timeout 600 "$bin/bench_write" "$2" "$package" 2>&1 | tail -n 1
    else
        timeout 600 "$WINE" "$windows_build/bin/bench_library.exe" "$(wine_path "$run_dir/bench.ini")" \
            "$(wine_path "$package")" 2>&1 | tr -d '\r' | tail -n 1
    fi
}

# checked_write CLIENT ADDRESS: the write, counted only when termsim holds the package.
checked_write() {
    local outcome
    outcome="$(client_write "$1" "$2")"
    case "$outcome" in
        "ok write "*)
            if cmp -s "$package" "$run_dir/store/package.bin"; then
                set -- $outcome
                echo "ok $3 $5"
            else
                echo "failed: the terminal does not hold the package written"
            fi ;;
        *) echo "failed: ${outcome:-no result}" ;;
    esac
}

serial_run() {
    local link=$1 client=$2 flips=0
    [ "$link" = serial-flips ] && flips=$flip_every
    start line "$run_dir/line.ready" "$bin/bench_line" serial --baud "$baud" \
        --client "$run_dir/client" --terminal "$run_dir/terminal" --flip-every "$flips" \
        --ready-file "$run_dir/line.ready" || return 0
    if [ "$client" = zmodem ]; then
        mkdir "$run_dir/received"
        (cd "$run_dir/received" && exec rz -b -y -q <"$run_dir/terminal" >"$run_dir/terminal" 2>"$run_dir/rz.log") &
        local receiver=$! began ended status=0
        pids+=("$receiver")
        began=$(now)
        timeout 600 sz -b -q "$package" <"$run_dir/client" >"$run_dir/client" 2>"$run_dir/sz.log" || status=$?
        ended=$(now)
        # sz ends once rz has confirmed the end of the session, with the file
        # closed. rz then waits for sz's last two bytes, which sz's flush on
        # exit may throw away on a pty (a real port drains first); rz would
        # wait 30 s for them.
        wait_for 3 gone "$receiver" || stop_pid "$receiver"
        if [ "$status" = 0 ] && cmp -s "$package" "$run_dir/received/package.bin"; then
            echo "ok $(elapsed "$began" "$ended") 0"
        else
            echo "failed: sz/rz status $status, $(tail -c 200 "$run_dir/sz.log" | tr '\n\r' '  ')"
        fi
        return 0
    fi
    start termsim "$run_dir/termsim.ready" "$bin/termsim" --serial "$run_dir/terminal" --baud "$baud" \
        --store "$run_dir/store" --ready-file "$run_dir/termsim.ready" || return 0
    if [ "$client" = library ]; then
        ln -sfn "$run_dir/client" "$com_link"
        library_settings serial
    fi
    checked_write "$client" "$run_dir/client@$baud"
}

tcp_run() {
    local delay=${1#tcp-} client=$2
    start termsim "$run_dir/termsim.ready" "$bin/termsim" --listen 127.0.0.1:0 \
        --store "$run_dir/store" --ready-file "$run_dir/termsim.ready" || return 0
    start line "$run_dir/line.ready" "$bin/bench_line" tcp --listen 127.0.0.1:0 \
        --connect "127.0.0.1:$(cat "$run_dir/termsim.ready")" --delay-ms "$delay" \
        --ready-file "$run_dir/line.ready" || return 0
    local port
    port=$(cat "$run_dir/line.ready")
    [ "$client" = library ] && library_settings tcp "$port"
    checked_write "$client" "127.0.0.1:$port"
}

clients="native"
[ "$library" = 1 ] && clients="native library"
load_before="$(uptime)"
for round in $(seq 1 "$runs"); do
    for link in $links; do
        link_clients=$clients
        case "$link" in serial*) link_clients="$clients zmodem" ;; esac
        for client in $link_clients; do
            run_dir="$work/$link-$client-$round"
            mkdir -p "$run_dir"
            # Not in a command substitution: the processes started must stay in
            # this shell's list, for stop_all.
            case "$link" in
                serial | serial-flips) serial_run "$link" "$client" >"$run_dir/outcome" ;;
                tcp-*) tcp_run "$link" "$client" >"$run_dir/outcome" ;;
                *) echo "run.sh: unknown link $link" >&2; exit 2 ;;
            esac
            stop_all
            outcome="$(cat "$run_dir/outcome")"
            echo "$link $client $round $outcome" | tee -a "$results" >&2
        done
    done
done
load_after="$(uptime)"

echo "package 393228 bytes; $runs runs each (median); nproc $(nproc)"
echo "load before: ${load_before#*load average: }; after: ${load_after#*load average: }"
python3 - "$results" "$baud" <<'PY'
import statistics, sys
rows = [line.split(None, 4) for line in open(sys.argv[1])]
baud = int(sys.argv[2])
line_seconds = 393228 * 10 / baud
def times(link, client):
    ok = [float(r[4].split()[0]) for r in rows if r[0] == link and r[1] == client and r[3] == "ok"]
    failed = sum(1 for r in rows if r[0] == link and r[1] == client and r[3] != "ok")
    return ok, failed
def cell(ok, failed, show):
    if not ok and not failed:
        return "-"
    text = show(statistics.median(ok)) if ok else "no run"
    return text + (f" ({failed} failed)" if failed else "")
links = []
for r in rows:
    if r[0] not in links:
        links.append(r[0])
print(f"{'link':<14} {'ours (native)':<22} {'ours (library, Wine)':<22} {'ZMODEM':<14}")
for link in links:
    if link.startswith("serial"):
        show = lambda s: f"{line_seconds / s:.3f} of the line"
        cells = [cell(*times(link, c), show) for c in ("native", "library", "zmodem")]
    else:
        delay = int(link.split("-")[1]) / 1000
        cells = []
        for client in ("native", "library"):
            base, _ = times("tcp-0", client)
            data = statistics.median(base) if base else None
            def show(s, data=data):
                if data is None:
                    return f"{s:.2f} s"
                bound = data + 2 * delay
                return f"{s:.2f} s / {bound:.2f} = {s / bound:.2f}"
            cells.append(cell(*times(link, client), show))
        cells.append("")
    print(f"{link:<14} {cells[0]:<22} {cells[1]:<22} {cells[2]:<14}")
print(f"serial: the line's own time ({line_seconds:.2f} s) over the write call's; ZMODEM: over sz's whole run.")
print("tcp: seconds of the write call / (data time: the same client's median over tcp-0, + one round trip).")
PY
