# Sourced by scripts/with-services.sh: a third X server (Xvfb), 1920x1080 as most screens are, with a
# window manager and a tray host whose panel is dark (#2d2d2d, as most desktop panels are), for the tray
# icon on a dark panel and the windows at a scale of 2. Tests read VUMO_TEST_DISPLAY_DARK_PANEL. The
# first display's tray host keeps its light default panel (#dcdad5).
vumo_start_xvfb VUMO_TEST_DISPLAY_DARK_PANEL /tmp/vumo-xvfb-dark-panel.log \
    -screen 0 1920x1080x24 -nolisten tcp -noreset
vumo_start_window_manager "$VUMO_TEST_DISPLAY_DARK_PANEL" /tmp/vumo-openbox-dark-panel.log
DISPLAY=$VUMO_TEST_DISPLAY_DARK_PANEL trayer --edge top --align right --widthtype request --height 24 \
    --transparent true --alpha 0 --tint 0x2d2d2d >/tmp/vumo-trayer-dark-panel.log 2>&1 &
stop_services+=("kill $!")
vumo_wait env DISPLAY="$VUMO_TEST_DISPLAY_DARK_PANEL" xwininfo -name trayer >/dev/null 2>&1
