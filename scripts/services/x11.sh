# Sourced by scripts/with-services.sh: an X server (Xvfb) with a window manager for the X11 backend tests.
# Tests that need it read VUMO_TEST_DISPLAY; the others stay on the offscreen platform.
# -noreset: the probe that waits for the server is its only client, and the reset after it leaves can
# catch the window manager as it connects.
vumo_start_xvfb VUMO_TEST_DISPLAY /tmp/vumo-xvfb.log -screen 0 1280x800x24 -nolisten tcp -noreset
vumo_start_window_manager "$VUMO_TEST_DISPLAY" /tmp/vumo-openbox.log
# A tray host in a panel at the top right, where the program's tray icon docks (it maps once an icon
# does). It takes the tray selection as it makes its window, so the window tells that it is ready.
DISPLAY=$VUMO_TEST_DISPLAY trayer --edge top --align right --widthtype request --height 24 \
    >/tmp/vumo-trayer.log 2>&1 &
stop_services+=("kill $!")
vumo_wait env DISPLAY="$VUMO_TEST_DISPLAY" xwininfo -name trayer >/dev/null 2>&1
