#!/bin/bash
# The emulated PC's first job: the 32-bit Wine prefix, made once and kept on
# the PC's disk, because making it takes minutes on an emulated CPU. It sits
# where the test job's Wine set-up looks for it.
set -eu
# shellcheck source=../wine-env.sh
. /job/scripts/wine-env.sh /root/tavrolin win32
# wineboot gives up on its own services when the emulated CPU is starved (the
# host busy with other work), which leaves no usable prefix: start afresh, up
# to three times, before the PC is given up.
for attempt in 1 2 3; do
    set +e
    (set -e; wine_up)
    status=$?
    set -e
    [ "$status" = 0 ] && break
    echo "prepare: the prefix did not come up (status $status, attempt $attempt)"
    wine_down
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    [ "$attempt" = 3 ] && exit "$status"
done
wine_up
# Wine's services (the device manager, RPC) take longer than the 10 s Wine
# gives them to start on an emulated CPU; a program that needs one would
# otherwise wait for each in vain.
WINEDEBUG=err+all "$WINE" reg add 'HKLM\System\CurrentControlSet\Control' /v ServicesPipeTimeout \
    /t REG_DWORD /d 300000 /f
wine_down
"$WINESERVER" -w
test -f "$WINEPREFIX/.tavrolin-ready"
