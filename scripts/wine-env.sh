# Sourced by the scripts that run Windows programs: a Wine prefix inside the
# build tree (never the user's own), a private Xvfb unless told to use the real
# display, and one persistent wineserver with detached standard streams so that
# Wine's service processes never hold a test runner's pipe open.
#
# Usage: . scripts/wine-env.sh BUILD_DIR [win32|win64]; wine_up; ...; wine_down
# Runs the program with "$WINE program.exe".

. "$(dirname "${BASH_SOURCE[0]}")/shell-lib.sh"

mkdir -p "$1"
TAVROLIN_BUILD_DIR="$(cd "$1" && pwd)"
TAVROLIN_WINE_STATE="$TAVROLIN_BUILD_DIR/wine"
export WINEARCH="${2:-win32}"
export WINEPREFIX="$TAVROLIN_WINE_STATE/prefix-$WINEARCH"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG="${TAVROLIN_LANG:-en_US.UTF-8}"
unset LC_ALL
# The wineserver that serves prefixes of one architecture.
_wine_server_for() { if [ "$1" = win64 ]; then echo /usr/lib/wine/wineserver64; else echo /usr/lib/wine/wineserver32; fi; }
if [ "$WINEARCH" = win64 ]; then WINE=/usr/lib/wine/wine64; else WINE=/usr/lib/wine/wine; fi
export WINESERVER="$(_wine_server_for "$WINEARCH")"
export WINELOADER="$WINE"

# fd 9 is the harness lock: no background process may inherit it, nor any
# other descriptor of its caller (a lock a caller's flock(1) holds, a pipe):
# Xvfb and wineserver outlive the caller, and would hold them for ever.
_wine_close_inherited() {
    local fd
    for fd in /proc/$BASHPID/fd/*; do
        fd=${fd##*/}
        if [ "$fd" -gt 2 ] && [ "$fd" != "${1:-}" ]; then eval "exec $fd>&-"; fi
    done 2>/dev/null
}
_wine_detached() { (_wine_close_inherited && exec "$@" </dev/null >/dev/null 2>&1); }

# Starts a private Xvfb once per build tree. Xvfb itself takes the first free
# display and names it on a descriptor, which no other tree's Xvfb, started
# at the same moment, can take too.
_wine_display_up() {
    if [ "${TAVROLIN_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
    local pidfile="$TAVROLIN_WINE_STATE/xvfb.pid" dispfile="$TAVROLIN_WINE_STATE/display"
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        export DISPLAY="$(cat "$dispfile")"
        return 0
    fi
    local number="$TAVROLIN_WINE_STATE/display-number"
    rm -f "$number"
    (_wine_close_inherited && exec Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp \
        8>"$number" </dev/null >/dev/null 2>&1) &
    local xvfb=$!
    echo "$xvfb" >"$pidfile"
    wait_for 10 _wine_display_named "$number" "$xvfb" || true
    echo ":$(cat "$number")" >"$dispfile"
    export DISPLAY="$(cat "$dispfile")"
}

# True once Xvfb has named its display (a whole line) or has ended.
_wine_display_named() { grep -q '^[0-9][0-9]*$' "$1" 2>/dev/null || gone "$2"; }

# Creates and boots the prefix once; Managed=N spares the 2 s that every hidden
# window costs without a window manager.
_wine_prefix_up() {
    if [ -f "$WINEPREFIX/.tavrolin-ready" ]; then return 0; fi
    rm -rf "$WINEPREFIX"
    _wine_detached "$WINE" wineboot -i
    # wineboot returns before the prefix is complete: a 32-bit program started
    # before its server has ended finds none of the system's libraries.
    _wine_detached "$WINESERVER" -w
    _wine_detached "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
    touch "$WINEPREFIX/.tavrolin-ready"
}

# Wine's own fonts (Debian's fonts-wine) give the dialogs' "System" face the
# raster font it has on Windows. This Wine does not look for them where the
# package puts them, so the prefix gets a copy; without them the face falls back
# to a TrueType font whose mark tables crash Wine's edit control on some texts.
_wine_fonts_up() {
    local fonts=/usr/share/wine/fonts target="$WINEPREFIX/drive_c/windows/Fonts"
    [ -d "$fonts" ] && [ -d "$target" ] || return 0
    cp -n "$fonts"/* "$target"/ 2>/dev/null || true
}

# Wine closes a desktop a second after its last program leaves, and the next
# program starts the desktop's manager again with its own standard streams,
# which a test runner then waits on. Where the build has desktop_keeper, it is
# started once per wineserver with detached streams and holds the desktop (and
# the service processes it starts) for the whole run.
_wine_desktop_up() {
    local keeper="$TAVROLIN_BUILD_DIR/bin/desktop_keeper.exe"
    [ -f "$keeper" ] || return 0
    local pidfile="$TAVROLIN_WINE_STATE/desktop-$WINEARCH.pid"
    local ready="$TAVROLIN_WINE_STATE/desktop-$WINEARCH.ready"
    if [ -f "$pidfile" ] && [ -f "$ready" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        return 0
    fi
    rm -f "$ready"
    (_wine_close_inherited && exec setsid "$WINE" "$keeper" "$(wine_path "$ready")" \
        </dev/null >/dev/null 2>&1) &
    echo $! >"$pidfile"
    wait_for 30 ready_or_gone "$ready" "$!"
    [ -f "$ready" ] && return 0
    echo "wine-env: the desktop keeper did not start; tests may be slow" >&2
}

wine_up() {
    mkdir -p "$TAVROLIN_WINE_STATE"
    exec 9>"$TAVROLIN_WINE_STATE/lock"
    flock 9
    _wine_display_up
    _wine_prefix_up
    _wine_fonts_up
    _wine_detached "$WINESERVER" -p || true
    _wine_desktop_up
    flock -u 9
    exec 9>&-
}

# Stops the wineserver of every prefix in the build tree, each with the server
# of its own architecture (the caller may have named another), and the Xvfb.
wine_down() {
    local prefix
    for prefix in "$TAVROLIN_WINE_STATE"/prefix-*; do
        [ -d "$prefix" ] || continue
        WINEPREFIX="$prefix" _wine_detached "$(_wine_server_for "${prefix##*/prefix-}")" -k || true
    done
    local pidfile="$TAVROLIN_WINE_STATE/xvfb.pid"
    if [ -f "$pidfile" ]; then
        kill "$(cat "$pidfile")" 2>/dev/null || true
        rm -f "$pidfile"
    fi
}
