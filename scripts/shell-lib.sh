# Sourced by the scripts that start programs and wait on them: the waiting,
# stopping and path spelling they all need, written once.

# Z:\... : how a Windows program under Wine names a file of this machine.
wine_path() { printf 'Z:%s\n' "${1//\//\\}"; }

# True when the process has ended.
gone() { ! kill -0 "$1" 2>/dev/null; }

# FILE exists or process PID has ended: what to wait for after starting a
# program that announces itself with a ready file.
ready_or_gone() { [ -e "$1" ] || gone "$2"; }

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when SECONDS
# have passed first.
wait_for() {
    local limit=$(($1 * 10)) _
    shift
    for _ in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# A polite stop, then a kill after 5 s. Nothing to do for an empty PID or a
# process that has ended.
stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    wait_for 5 gone "$1" || kill -9 "$1" 2>/dev/null || true
}
