#!/usr/bin/env bash
# Builds everything and runs every test: the portable code natively (plain, and
# with AddressSanitizer and UBSan), the fuzz targets for a short bounded run,
# and the Windows build under Wine. Exits non-zero when anything fails.
#
# Usage: scripts/test.sh            (from the repository root or anywhere)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh

jobs=$(nproc)
failed=()

build() { # preset
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

run_tests() { # preset [parallel jobs]
    if ! ctest --preset "$1" -j "${2:-$jobs}" --output-on-failure; then failed+=("$1"); fi
}

windows_preset=$(scripts/windows-preset)

cleanup() {
    if [ -d "build/$windows_preset" ]; then
        (. scripts/wine-env.sh "build/$windows_preset" && wine_down) || true
    fi
}
trap cleanup EXIT

echo "== native"
build native
run_tests native

echo "== native with AddressSanitizer and UBSan"
build native-asan
run_tests native-asan

echo "== fuzz targets (short runs)"
build fuzz
run_tests fuzz

# The 32-bit build is the product; it is always built. Where the kernel runs no
# 32-bit code, the same sources are tested as a 64-bit build.
echo "== windows (32-bit build)"
build windows
if [ "$windows_preset" != windows ]; then
    echo "== $windows_preset (this machine runs no 32-bit code; testing the 64-bit build)"
    build "$windows_preset"
fi
# The dialog's tests share one desktop and the program's settings file; they
# say so to ctest (RESOURCE_LOCK), which runs them one at a time beside the rest.
run_tests "$windows_preset"

if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
