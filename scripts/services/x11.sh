# Sourced by scripts/test.sh: an X server (Xvfb) with a window manager for the X11 backend tests.
# Tests that need it read VUMO_TEST_DISPLAY; the others stay on the offscreen platform.
vumo_x11_fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$vumo_x11_fd_file" >/tmp/vumo-xvfb.log 2>&1 &
vumo_xvfb_pid=$!
stop_services+=("kill $vumo_xvfb_pid; rm -f $vumo_x11_fd_file")
for _ in $(seq 100); do
    [ -s "$vumo_x11_fd_file" ] && DISPLAY=":$(cat "$vumo_x11_fd_file")" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
export VUMO_TEST_DISPLAY=":$(tr -d '\n' <"$vumo_x11_fd_file")"
DISPLAY=$VUMO_TEST_DISPLAY openbox >/tmp/vumo-openbox.log 2>&1 &
stop_services+=("kill $!")
# A window mapped before the window manager runs is taken over unfocused: wait until it is up.
for _ in $(seq 100); do
    DISPLAY=$VUMO_TEST_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# A tray host in a panel at the top right, where the program's tray icon docks (it maps once an icon
# does). It takes the tray selection as it makes its window, so the window tells that it is ready.
DISPLAY=$VUMO_TEST_DISPLAY trayer --edge top --align right --widthtype request --height 24 \
    >/tmp/vumo-trayer.log 2>&1 &
stop_services+=("kill $!")
for _ in $(seq 100); do
    DISPLAY=$VUMO_TEST_DISPLAY xwininfo -name trayer >/dev/null 2>&1 && break
    sleep 0.1
done
