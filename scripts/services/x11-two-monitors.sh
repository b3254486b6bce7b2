# Sourced by scripts/with-services.sh: a second X server (Xvfb) whose screen is two monitors side by
# side, 1280x800 each, with a window manager, for the tests of what follows the pointer from one monitor
# to the other. Tests read VUMO_TEST_DISPLAY_TWO_MONITORS.
# The monitors are RandR 1.5 monitors. The left one takes the server's only output: an output that no
# monitor names gets a monitor of its own, spanning both. -noreset keeps them: Xvfb forgets them when it
# resets, as its last client leaves.
vumo_two_monitors_fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 2560x800x24 -nolisten tcp -noreset 3>"$vumo_two_monitors_fd_file" \
    >/tmp/vumo-xvfb-two-monitors.log 2>&1 &
vumo_two_monitors_pid=$!
stop_services+=("kill $vumo_two_monitors_pid; rm -f $vumo_two_monitors_fd_file")
for _ in $(seq 100); do
    [ -s "$vumo_two_monitors_fd_file" ] && DISPLAY=":$(cat "$vumo_two_monitors_fd_file")" xdpyinfo >/dev/null 2>&1 &&
        break
    sleep 0.1
done
export VUMO_TEST_DISPLAY_TWO_MONITORS=":$(tr -d '\n' <"$vumo_two_monitors_fd_file")"
DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS xrandr --setmonitor vumo-left 1280/339x800/212+0+0 screen >/dev/null
DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS xrandr --setmonitor vumo-right 1280/339x800/212+1280+0 none
DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS openbox >/tmp/vumo-openbox-two-monitors.log 2>&1 &
stop_services+=("kill $!")
for _ in $(seq 100); do
    DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        break
    sleep 0.1
done
