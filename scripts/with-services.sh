#!/usr/bin/env bash
# Starts the services the tests need (scripts/services/*.sh: a display, an audio server, a Secret Service),
# runs the given command with them, and stops them again. Used by scripts/test.sh, and by hand:
#   bash scripts/with-services.sh ctest --test-dir build -R Paste
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Each file in scripts/services/ starts one service, exports what the tests need to reach it, and adds
# its own clean-up to `stop_services`.
stop_services=()
run_stop_services() {
    local i
    for ((i = ${#stop_services[@]} - 1; i >= 0; i--)); do
        eval "${stop_services[i]}" || true
    done
}
trap run_stop_services EXIT

# For the files in scripts/services/. vumo_wait <command...>: runs the command until it succeeds, ten
# seconds at the most (a service still starting up); goes on either way.
vumo_wait() {
    local _
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 0
}
# vumo_start_xvfb <variable> <log> <Xvfb arguments...>: an X server of its own, once it answers; its
# display name is exported as <variable>.
vumo_start_xvfb() {
    local variable=$1 log=$2 fd_file
    shift 2
    fd_file=$(mktemp)
    Xvfb -displayfd 3 "$@" 3>"$fd_file" >"$log" 2>&1 &
    stop_services+=("kill $!; rm -f $fd_file")
    vumo_wait vumo_xvfb_answers "$fd_file"
    export "$variable=:$(tr -d '\n' <"$fd_file")"
}
vumo_xvfb_answers() {
    [ -s "$1" ] && DISPLAY=":$(cat "$1")" xdpyinfo >/dev/null 2>&1
}
# vumo_start_window_manager <display> <log>: openbox, once it runs (a window mapped before the window
# manager runs is taken over unfocused).
vumo_start_window_manager() {
    DISPLAY=$1 openbox >"$2" 2>&1 &
    stop_services+=("kill $!")
    vumo_wait vumo_window_manager_runs "$1"
}
vumo_window_manager_runs() {
    DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

for service in "$root"/scripts/services/*.sh; do
    [ -e "$service" ] || continue
    # shellcheck source=/dev/null
    source "$service"
done

"$@"
