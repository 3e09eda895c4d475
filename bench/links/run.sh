#!/usr/bin/env bash
# The transfer on real links, in the scenarios operators meet: writes a
# package of six prompts to termsim with the native client (bench_write, the
# protocol's client session) and with the library as operators run it
# (bench_library.exe over ZQViaDev.dll, the Windows build under Wine), and
# sends the same bytes with ZMODEM (sz/rz from lrzsz, installed here when
# missing) on the serial lines.
#
# Packages (made at bench time with espeak-ng, sox and tavctl convert, built
# with the dialog's own builder):
#   spoken    six spoken prompts
#   recorded  six recorded voices (alsa-utils' speaker-test sounds)
#   noisy     the same six phrases under pink noise
#   largest   six full slots of synthetic samples (393228 bytes)
# Scenarios, each for every package on every link:
#   full      the package written to a terminal holding nothing
#   again     the same package written to the terminal that holds it
#   changed   one prompt of six changed, written to a terminal holding the first
#   drop      the link cut once 60 % of the bytes the full write sent have
#             crossed it, then the same write started again at once; the
#             time is that of the write after the cut (ZMODEM: sz/rz --resume)
# Links (bench_line):
#   serial-BAUD        a pty line paced at BAUD (e.g. serial-115200, serial-9600)
#   serial-BAUD-flips  the same line with one bit flipped per 50 KB towards the terminal
#   tcp-D              TCP through a relay that adds D ms each way
# Every run starts its own termsim (or rz); again and changed start from a
# copy of the store the full write left. A run counts only when the terminal
# committed the package byte for byte (rz's file equals the input); anything
# else is reported as failed and not timed. Runs go in rounds (each link,
# package and client once per round) so that a change in the machine's load
# falls on all of them alike. It prints a table of medians, and what
# decoding each package's audio-coded slots costs the terminal.
#
# Usage: bench/links/run.sh [--quick] [--runs N] [--links "serial-115200 tcp-50 ..."]
#                           [--packages "spoken recorded noisy"]
#                           [--scenarios "full again changed drop"]
#                           [--no-library] [--offer-features "N ..."]
#                           [--native-build DIR] [--windows-build DIR]
#   --quick   one run of the spoken and recorded prompts on serial-115200 and
#             tcp-50, no library
#   --offer-features "N ..."   what termsim takes of a write offer, each in
#             turn in every round (default "7 15"): 15 held slots, zlib, resume
#             and audio coding; 7 all but audio coding, as a terminal before
#             it; 5 held slots and resume; 1 held slots only; 0 none: every
#             write sends the whole package
# Build first: cmake --build --preset native --target termsim bench_line bench_write
#                  bench_slot_decoding tavctl
#              cmake --build --preset windows-x64 --target bench_library   (or windows)
# Run it under nice -n 19 on a machine as idle as you can get: termsim and the
# line are paced in software, and a busy CPU costs line time. A write at 9600
# baud takes about 90 s for the spoken prompts.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/shell-lib.sh"

runs=3
links="serial-115200 serial-115200-flips serial-9600 serial-9600-flips tcp-50"
packages="spoken recorded noisy"
scenarios="full again changed drop"
library=1
offer_features="7 15"
native_build="$root/build/native"
windows_build="$root/build/$("$root/scripts/windows-preset")"
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) runs=1; links="serial-115200 tcp-50"; packages="spoken recorded"; library=0; shift ;;
        --runs) runs=$2; shift 2 ;;
        --links) links=$2; shift 2 ;;
        --packages) packages=$2; shift 2 ;;
        --scenarios) scenarios=$2; shift 2 ;;
        --no-library) library=0; shift ;;
        --offer-features) offer_features=$2; shift 2 ;;
        --native-build) native_build=$2; shift 2 ;;
        --windows-build) windows_build=$2; shift 2 ;;
        *) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
# The full write is every other scenario's reference, and leaves the store
# that again and changed start from.
case " $scenarios " in *" full "*) ;; *) scenarios="full $scenarios" ;; esac

readonly flip_every=51200
readonly com_port=250
readonly cut_share=0.6
bin="$native_build/bin"
for program in termsim bench_line bench_write bench_slot_decoding tavctl; do
    [ -x "$bin/$program" ] || { echo "run.sh: build $bin/$program first" >&2; exit 2; }
done
case " $packages " in
    *" recorded "*) [ -f /usr/share/sounds/alsa/Front_Center.wav ] ||
        { echo "run.sh: the recorded voices need alsa-utils (scripts/setup.sh installs it)" >&2; exit 2; } ;;
esac
for program in espeak-ng sox; do
    command -v "$program" >/dev/null || { echo "run.sh: $program is missing (scripts/setup.sh installs it)" >&2; exit 2; }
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

# ---- the packages ----

# The six phrases in slot order (Pass Error, FP Error, Verify OK, Reverify,
# Card Error, Bell), and the one that takes slot 4's place in the changed package.
phrases=("Wrong password. Please try again." "Finger not recognised. Please try again."
         "Thank you." "Please place your finger again." "Card not recognised."
         "Please wait for the bell.")
changed_slot=4
changed_phrase="Please place the same finger once more."
# The recorded voices in slot order, and the one that takes slot 4's place.
voices=(Front_Center Front_Left Front_Right Rear_Center Rear_Left Rear_Right)
changed_voice=Side_Left

# recording KIND PHRASE FILE: a recording as a microphone would give it; for
# the recorded voices, PHRASE names the recording.
recording() {
    local speech="$3.speech.wav"
    if [ "$1" = recorded ]; then
        cp "/usr/share/sounds/alsa/$2.wav" "$3"
        return
    fi
    espeak-ng -w "$speech" "$2"
    if [ "$1" = noisy ]; then
        # Pink noise a quarter of full scale under the speech, as long as it.
        sox -R -m -v 0.75 "$speech" -v 0.25 \
            "|sox -R -n -r $(soxi -r "$speech") -c 1 -p synth $(soxi -D "$speech") pinknoise" "$3"
    else
        mv "$speech" "$3"
    fi
}

# make_package KIND: $work/KIND.bin and $work/KIND-changed.bin.
make_package() {
    local kind=$1 dir="$work/prompts-$1" slot
    if [ "$kind" = largest ]; then
        "$bin/bench_write" --make-package "$work/$kind.bin" --seed 1
        "$bin/bench_write" --make-package "$work/$kind-changed.bin" --seed 2
        return
    fi
    mkdir -p "$dir/recordings" "$dir/held" "$dir/changed"
    local inputs=() names=("${phrases[@]}") changed=$changed_phrase
    [ "$kind" = recorded ] && { names=("${voices[@]}"); changed=$changed_voice; }
    for slot in 1 2 3 4 5 6; do
        recording "$kind" "${names[$((slot - 1))]}" "$dir/recordings/$slot.wav"
        inputs+=("$dir/recordings/$slot.wav")
    done
    recording "$kind" "$changed" "$dir/recordings/changed.wav"
    "$bin/tavctl" convert --slots "${inputs[@]}" "$dir/held" >/dev/null
    inputs[$((changed_slot - 1))]="$dir/recordings/changed.wav"
    "$bin/tavctl" convert --slots "${inputs[@]}" "$dir/changed" >/dev/null
    "$bin/bench_write" --build-package "$work/$kind.bin" "$dir"/held/*.wav
    "$bin/bench_write" --build-package "$work/$kind-changed.bin" "$dir"/changed/*.wav
}

for kind in $packages; do
    case "$kind" in spoken | recorded | noisy | largest) make_package "$kind" ;;
        *) echo "run.sh: unknown package $kind" >&2; exit 2 ;;
    esac
done
results="$work/results"
: >"$results"

# ---- one run ----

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

# The bytes the line carried to the terminal, which bench_line reports when stopped.
line_bytes() {
    sed -n 's/^carried \([0-9]*\) to the terminal.*/\1/p' "$1/line.log" 2>/dev/null | tail -n 1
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
        timeout 900 "$bin/bench_write" "$2" "$package" 2>&1 | tail -n 1
    else
        timeout 900 "$WINE" "$windows_build/bin/bench_library.exe" "$(wine_path "$run_dir/bench.ini")" \
            "$(wine_path "$package")" 2>&1 | tr -d '\r' | tail -n 1
    fi
}

# checked_write CLIENT ADDRESS: the write, counted only when termsim holds the
# package; a drop's first attempt is expected to break, and the write after
# it is the one timed.
checked_write() {
    local outcome
    outcome="$(client_write "$1" "$2")"
    if [ "$scenario" = drop ]; then
        case "$outcome" in
            "failed at write after "*)
                # The line is back once its paths are, and termsim has
                # reopened its port (after 200 ms).
                [ "${link%%-*}" != serial ] || { wait_for 5 test -e "$run_dir/client"; sleep 0.3; }
                outcome="$(client_write "$1" "$2")" ;;
            "ok write "*) ;;
            *) echo "failed: first attempt: ${outcome:-no result}"; return 0 ;;
        esac
    fi
    case "$outcome" in
        "ok write "*)
            if cmp -s "$package" "$run_dir/store/package.bin"; then
                set -- $outcome
                echo "ok $3"
            else
                echo "failed: the terminal does not hold the package written"
            fi ;;
        *) echo "failed: ${outcome:-no result}" ;;
    esac
}

# zmodem_attempt fresh|resume: sz to rz over the line; prints sz's status and
# time. -U keeps rz from removing a file it did not receive whole (what
# --resume continues); a fresh attempt overwrites, a resumed one appends.
zmodem_attempt() {
    local rz_option=-y sz_options=()
    [ "$1" = resume ] && { rz_option=--resume; sz_options=(--resume); }
    mkdir -p "$run_dir/received"
    (cd "$run_dir/received" && exec rz -b -U "$rz_option" -q <"$run_dir/terminal" >"$run_dir/terminal" 2>>"$run_dir/rz.log") &
    local receiver=$! began ended status=0
    pids+=("$receiver")
    began=$(now)
    timeout 900 sz -b -q "${sz_options[@]}" "$package" <"$run_dir/client" >"$run_dir/client" 2>>"$run_dir/sz.log" || status=$?
    ended=$(now)
    # sz ends once rz has confirmed the end of the session, with the file
    # closed. rz then waits for sz's last two bytes, which sz's flush on
    # exit may throw away on a pty (a real port drains first); rz would
    # wait 30 s for them. After a cut rz ends on the hang-up.
    wait_for 3 gone "$receiver" || stop_pid "$receiver"
    echo "$status $(elapsed "$began" "$ended")"
}

zmodem_run() {
    local first status spent=0
    read -r status spent <<<"$(zmodem_attempt fresh)"
    if [ "$scenario" = drop ]; then
        first=$status
        wait_for 5 test -e "$run_dir/client" || true
        read -r status spent <<<"$(zmodem_attempt resume)"
        [ "$first" != 0 ] || echo "note: the first attempt was not cut" >>"$run_dir/sz.log"
    fi
    local received="$run_dir/received/${package##*/}"
    if [ "$status" = 0 ] && cmp -s "$package" "$received"; then
        echo "ok $spent"
    else
        echo "failed: sz/rz status $status, $(tail -c 200 "$run_dir/sz.log" | tr '\n\r' '  ')"
    fi
}

# line_options: what bench_line needs besides the link's own options.
line_options() {
    local options=(--ready-file "$run_dir/line.ready")
    if [ "$scenario" = drop ]; then
        local full_bytes
        full_bytes=$(awk -v l="$link" -v p="$kind" -v t="$told" -v c="$client" -v r="$round" \
            '$1 == l && $2 == p && $3 == t && $4 == "full" && $5 == c && $6 == r && $7 == "ok" { print $9 }' "$results")
        [ -n "$full_bytes" ] || return 1
        options+=(--cut-after "$(awk -v b="$full_bytes" -v s="$cut_share" 'BEGIN { printf "%d", b * s }')")
    fi
    echo "${options[@]}"
}

# The store a run starts from: empty, or a copy of what the full write left.
prepare_store() {
    if [ "$scenario" = again ] || [ "$scenario" = changed ]; then
        local full="$work/$link-$kind-$takes-full-$client-$round/store"
        [ -f "$full/package.bin" ] || return 1
        cp -a "$full" "$run_dir/store"
    fi
}

serial_run() {
    local flips=0 rest=${link#serial-} options
    baud=${rest%-flips}
    [ "$rest" != "$baud" ] && flips=$flip_every
    options=$(line_options) || { echo "failed: no full write to cut at 60 % of"; return 0; }
    start line "$run_dir/line.ready" "$bin/bench_line" serial --baud "$baud" \
        --client "$run_dir/client" --terminal "$run_dir/terminal" --flip-every "$flips" \
        $options || return 0
    if [ "$client" = zmodem ]; then
        zmodem_run
        return 0
    fi
    prepare_store || { echo "failed: no store from the full write"; return 0; }
    start termsim "$run_dir/termsim.ready" "$bin/termsim" --serial "$run_dir/terminal" --baud "$baud" \
        --store "$run_dir/store" --ready-file "$run_dir/termsim.ready" \
        --offer-features "$takes" || return 0
    if [ "$client" = library ]; then
        ln -sfn "$run_dir/client" "$com_link"
        library_settings serial
    fi
    checked_write "$client" "$run_dir/client@$baud"
}

tcp_run() {
    local delay=${link#tcp-} options
    options=$(line_options) || { echo "failed: no full write to cut at 60 % of"; return 0; }
    prepare_store || { echo "failed: no store from the full write"; return 0; }
    start termsim "$run_dir/termsim.ready" "$bin/termsim" --listen 127.0.0.1:0 \
        --store "$run_dir/store" --ready-file "$run_dir/termsim.ready" \
        --offer-features "$takes" || return 0
    start line "$run_dir/line.ready" "$bin/bench_line" tcp --listen 127.0.0.1:0 \
        --connect "127.0.0.1:$(cat "$run_dir/termsim.ready")" --delay-ms "$delay" \
        $options || return 0
    local port
    port=$(cat "$run_dir/line.ready")
    [ "$client" = library ] && library_settings tcp "$port"
    checked_write "$client" "127.0.0.1:$port"
}

# Which clients run a scenario: ZMODEM has no counterpart of a write to a
# terminal that holds the package, and the library's write says nothing of
# the time a broken attempt cost. ZMODEM takes no offer: it runs once, with
# the first feature set, and is told as taking none ("-").
clients_for() {
    local clients="native"
    [ "$library" = 1 ] && [ "$scenario" != drop ] && clients="$clients library"
    if [ "$takes" = "${offer_features%% *}" ]; then
        case "$link" in serial-*) case "$scenario" in full | drop) clients="$clients zmodem" ;; esac ;; esac
    fi
    echo "$clients"
}

load_before="$(uptime)"
for round in $(seq 1 "$runs"); do
    for link in $links; do
        case "$link" in serial-[0-9]* | tcp-[0-9]*) ;; *) echo "run.sh: unknown link $link" >&2; exit 2 ;; esac
        for kind in $packages; do
            for takes in $offer_features; do
                for scenario in $scenarios; do
                    for client in $(clients_for); do
                        package="$work/$kind.bin"
                        [ "$scenario" = changed ] && package="$work/$kind-changed.bin"
                        run_dir="$work/$link-$kind-$takes-$scenario-$client-$round"
                        told=$takes
                        [ "$client" = zmodem ] && told=-
                        mkdir -p "$run_dir"
                        # Not in a command substitution: the processes started must
                        # stay in this shell's list, for stop_all.
                        case "$link" in
                            serial-*) serial_run >"$run_dir/outcome" ;;
                            tcp-*) tcp_run >"$run_dir/outcome" ;;
                        esac
                        stop_all
                        outcome="$(cat "$run_dir/outcome")"
                        # The bytes the line carried to the terminal, both attempts' for a drop.
                        bytes=$(line_bytes "$run_dir")
                        case "$outcome" in ok*) outcome="$outcome ${bytes:-0}" ;; esac
                        echo "$link $kind $told $scenario $client $round $outcome" | tee -a "$results" >&2
                    done
                done
            done
        done
    done
done
load_after="$(uptime)"

echo "$runs runs each (median); nproc $(nproc)"
echo "load before: ${load_before#*load average: }; after: ${load_after#*load average: }"
sizes=()
for kind in $packages; do
    sizes+=("$kind" "$(stat -c %s "$work/$kind.bin")" "$(stat -c %s "$work/$kind-changed.bin")")
done
python3 "$root/bench/links/figures.py" "$results" "${sizes[@]}"
echo "the terminal's decoding of each slot (bench_slot_decoding), heap beside its output:"
for kind in $packages; do
    (cd "$work" && "$bin/bench_slot_decoding" "$kind.bin")
done
