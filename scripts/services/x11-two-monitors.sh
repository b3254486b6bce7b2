# Sourced by scripts/with-services.sh: a second X server (Xvfb) whose screen is two monitors side by
# side, 1280x800 each, with a window manager, for the tests of what follows the pointer from one monitor
# to the other. Tests read VUMO_TEST_DISPLAY_TWO_MONITORS.
# The monitors are RandR 1.5 monitors. The left one takes the server's only output: an output that no
# monitor names gets a monitor of its own, spanning both. -noreset keeps them: Xvfb forgets them when it
# resets, as its last client leaves.
vumo_start_xvfb VUMO_TEST_DISPLAY_TWO_MONITORS /tmp/vumo-xvfb-two-monitors.log \
    -screen 0 2560x800x24 -nolisten tcp -noreset
DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS xrandr --setmonitor vumo-left 1280/339x800/212+0+0 screen >/dev/null
DISPLAY=$VUMO_TEST_DISPLAY_TWO_MONITORS xrandr --setmonitor vumo-right 1280/339x800/212+1280+0 none
vumo_start_window_manager "$VUMO_TEST_DISPLAY_TWO_MONITORS" /tmp/vumo-openbox-two-monitors.log
