#!/usr/bin/env bash
# Runs the shipped 32-bit package for real. Machines whose kernel runs no
# 32-bit code test the 64-bit build under Wine; this script tests what
# operators get: the release zip's 32-bit Tavrolin.exe, ZQViaDev.dll and
# tavctl.exe, run by a 32-bit Wine inside a whole emulated x86_64 PC (qemu's
# software CPU, booting a Debian 12 root), against the Linux termsim:
#   - the dialog writes the six prompts with auto-play over TCP and over a
#     COM port (a pty pair), and each terminal commits exactly the package
#     the prompts make;
#   - tavctl.exe checks the prompts, writes them to two terminals at once
#     (TCP and COM) and reads one back, byte for byte;
#   - the About box and the main dialog show their texts, on an English and
#     on a Chinese system.
# The PC is made once and kept in a cache folder outside the checkout, under
# a name made of its recipe, so a changed recipe makes a new one. Each run
# boots a copy-on-write layer over it and leaves the PC as it was.
#
# Usage: scripts/test-win32.sh   (as root or with sudo: making the PC needs
#        debootstrap and chroot). Cache: $TAVROLIN_VM_CACHE, by default
#        ~/.cache/tavrolin-win32vm (about 5 GB).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
pc_scripts=$root/scripts/win32-pc
. "$pc_scripts/pc-lib.sh"
cache=${TAVROLIN_VM_CACHE:-$HOME/.cache/tavrolin-win32vm}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
timings=()
# timed NAME COMMAND...: runs COMMAND and notes how long it took.
timed() {
    local name=$1 start
    shift
    start=$(now_ms)
    "$@"
    timings+=("$name $(($(now_ms) - start))")
}
seconds() { printf '%d.%d s' $(($1 / 1000)) $(($1 % 1000 / 100)); }

build() {
    bash scripts/setup.sh --emulated-pc
    cmake --preset native >/dev/null
    cmake --build --preset native --target termsim -j "$(nproc)"
    cmake --preset windows >/dev/null
    # The test helpers are built by the same 32-bit preset; the package
    # holds none of them.
    cmake --build --preset windows --target package tavdrive desktop_keeper app_ui_test -j "$(nproc)"
}

# The recipe's files name the PC: any change to them makes a new one.
pc_key() {
    cat "$pc_scripts"/make-pc.sh "$pc_scripts"/guest-init.sh "$pc_scripts"/prepare-prefix.sh \
        "$pc_scripts"/pc-lib.sh scripts/wine-env.sh scripts/shell-lib.sh | sha256sum | cut -c1-16
}

the_pc() {
    pc=$cache/pc-$(pc_key)
    if [ -f "$pc/ready" ]; then
        echo "== the emulated PC is made already: $pc"
        return 0
    fi
    echo "== making the emulated PC in $pc"
    mkdir -p "$cache"
    find "$cache" -mindepth 1 -maxdepth 1 -name 'pc-*' -exec rm -rf {} +
    as_root bash "$pc_scripts/make-pc.sh" "$pc" "$root/scripts"
}

job_disk() {
    local job=$run/job bin=$root/build/windows/bin zip
    zip=$(echo build/windows/dist/Tavrolin-*-win32.zip)
    mkdir -p "$job/scripts" "$job/helpers" "$job/prompts"
    cp "$zip" "$job/"
    cp build/native/bin/termsim "$job/"
    cp "$pc_scripts/test-job.sh" "$job/job.sh"
    cp scripts/wine-env.sh scripts/shell-lib.sh scripts/write-settings.sh "$job/scripts/"
    cp "$bin/tavdrive.exe" "$bin/desktop_keeper.exe" "$bin/app_ui_test.exe" "$job/helpers/"
    echo "$bin/Tavrolin.exe" >"$job/program-path"
    scripts/make-prompts.sh "$job/prompts" >/dev/null
    python3 scripts/expected-package.py "$run/expected.bin" \
        "$job"/prompts/{pass_error,fp_error,verify_ok,reverify,card_error,bell}.wav
    pc_job_disk "$job" "$run/job.img"
    qemu-img create -q -f qcow2 -F raw -b "$pc/root.img" "$run/root.qcow2"
}

# Boots the PC with the job, showing the job's log as it runs.
boot() {
    local pc_pid
    touch "$run/console.log"
    pc_boot "$pc/vmlinuz" "$pc/initrd.img" "$run/root.qcow2" qcow2 "$run/job.img" "$run/console.log" &
    pc_pid=$!
    tail -n +1 -f --pid="$pc_pid" "$run/console.log"
    wait "$pc_pid" || echo "FAILED: the emulated PC did not power off within its hour"
    pc_job_results "$run/job.img" "$run/results"
}

# Every package a terminal committed or tavctl.exe read back must be the
# one the host builds from the prompts.
verify() {
    local results=$run/results/out name ok=0
    for name in dialog-tcp dialog-com write-tcp write-com read; do
        if cmp -s "$run/expected.bin" "$results/$name.bin"; then
            echo "$name: the package of the six prompts, byte for byte"
        else
            echo "FAILED: $name: the package differs from the six prompts' package or is missing"
            ok=1
        fi
    done
    if [ "$(cat "$results/read-wavs" 2>/dev/null)" != 6 ]; then
        echo "FAILED: tavctl.exe read saved no six prompts"
        ok=1
    fi
    [ "$(cat "$results/status" 2>/dev/null)" = 0 ] || ok=1
    return "$ok"
}

report() {
    local line name ms status
    echo "== what ran and how long it took"
    for line in "${timings[@]}"; do
        read -r name ms <<<"$line"
        printf '  %-18s %s\n' "$name" "$(seconds "$ms")"
    done
    echo "  inside the emulated PC:"
    while read -r name ms status; do
        printf '    %-16s %-9s %s\n' "$name" "$(seconds "$ms")" "$status"
    done <"$run/results/out/parts"
}

total_start=$(now_ms)
run=$cache/run
rm -rf "$run"
mkdir -p "$run"
timed set-up build
timed emulated-pc the_pc
timed job-disk job_disk
echo "== booting the emulated PC; its console:"
timed emulated-run boot
timings+=("total $(($(now_ms) - total_start))")
[ -f "$run/results/out/job.log" ] || echo "FAILED: the job did not run (its console: $run/console.log)"
report || true
if verify; then
    echo "test-win32: the 32-bit package passed in the emulated PC"
else
    echo "test-win32: FAILED (results in $run/results/out)" >&2
    exit 1
fi
