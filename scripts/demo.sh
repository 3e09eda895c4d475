#!/usr/bin/env bash
# Runs Tavrolin end to end against the simulated terminal: builds what is
# needed, makes six spoken prompts, starts termsim on loopback with a store of
# its own, prepares a fresh Wine prefix whose settings file names the prompts
# and the link, and starts the program.
#
# With a display the operator takes it from there. Without one (or with
# --headless) it runs under Xvfb and performs one full write with auto-play as
# an operator would, saving screenshots before, during and after, and exits 0
# only when the terminal committed exactly the package the prompts make.
#
# Usage: scripts/demo.sh [--headless] [--out DIR]   (default DIR: demo-out)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/shell-lib.sh

headless=0
out=$root/demo-out
while [ $# -gt 0 ]; do
    case $1 in
        --headless) headless=1 ;;
        --out) out=$(realpath -m "$2"); shift ;;
        *) echo "usage: scripts/demo.sh [--headless] [--out DIR]" >&2; exit 2 ;;
    esac
    shift
done
[ -n "${DISPLAY:-}" ] || headless=1

bash scripts/setup.sh
preset=$(scripts/windows-preset)
arch=win32
[ "$preset" = windows-x64 ] && arch=win64
echo "== building (native termsim, $preset program)"
cmake --preset native >/dev/null
cmake --build --preset native --target termsim -j "$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Tavrolin tavdrive -j "$(nproc)"
bin=$root/build/$preset/bin

rm -rf "$out"
mkdir -p "$out/app" "$out/shots"
cp "$bin/Tavrolin.exe" "$bin/ZQViaDev.dll" "$out/app/"

echo "== making prompts"
scripts/make-prompts.sh "$out/prompts" >/dev/null
slots=(pass_error fp_error verify_ok reverify card_error bell)

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    (wine_down) 2>/dev/null || true
}
trap cleanup EXIT

echo "== starting termsim"
# A line rate of 115200 baud makes the transfer last a few seconds, as on a
# serial line, so that the progress can be watched.
"$root/build/native/bin/termsim" --listen 127.0.0.1:0 --ready-file "$out/termsim.port" \
    --store "$out/store" --line-rate 115200 >"$out/termsim.log" 2>&1 &
pids+=($!)
wait_for 10 ready_or_gone "$out/termsim.port" "$!" || true
port=$(cat "$out/termsim.port")
echo "termsim listening on 127.0.0.1:$port, store $out/store"

echo "== preparing a fresh Wine prefix"
[ "$headless" = 1 ] || export TAVROLIN_USE_DISPLAY=1
. scripts/wine-env.sh "$out" "$arch"
wine_up
files=()
for s in "${slots[@]}"; do files+=("$out/prompts/$s.wav"); done
scripts/write-settings.sh "$WINEPREFIX/drive_c/windows/Morvandel.ini" "$port" "${files[@]}"

echo "== starting Tavrolin"
"$WINE" "$out/app/Tavrolin.exe" >"$out/tavrolin.log" 2>&1 &
app=$!
pids+=($app)

if [ "$headless" = 0 ]; then
    echo "The dialog is open: tick the auto-play box and click \"Write\". Close it to end the demo."
    wait "$app" || true
    exit 0
fi

drive() { "$WINE" "$bin/tavdrive.exe" "$@"; }
shot() { import -display "$DISPLAY" -window root "$out/shots/$1.png"; echo "screenshot: $out/shots/$1.png"; }

drive wait-dialog 30000
sleep 0.5
shot before
drive click 1089 click 1072 wait-caption-percent 60000
sleep 0.3
shot during
drive wait-text 1000 "Play OK!" 180000
shot after
drive close wait-gone 20000
wait "$app" || true

echo "== what termsim received and played"
cat "$out/termsim.log"
python3 scripts/expected-package.py "$out/expected-package.bin" "${files[@]}"
if cmp "$out/expected-package.bin" "$out/store/package.bin"; then
    echo "demo: the terminal holds exactly the package of the six prompts ($(stat -c %s "$out/store/package.bin") bytes)"
else
    echo "demo: FAILED: the terminal's package differs from the prompts' package" >&2
    exit 1
fi
