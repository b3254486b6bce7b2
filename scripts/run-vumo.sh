#!/usr/bin/env bash
# Sets Vumo up on this machine and starts it on your display: installs the packages it needs, builds
# the program, installs its .desktop files and the "vumo:" handler for you, then runs it (Ctrl+C, or
# the power button in its popover, ends it). Safe to run again.
#   bash scripts/run-vumo.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Vumo is an X11 program (XWayland serves it in a Wayland session): it needs a display to show its tray
# icon on and to paste into.
if [ -z "${DISPLAY:-}" ]; then
    echo "run-vumo: there is no display to start Vumo on (DISPLAY is not set)." >&2
    echo "Run this command in a terminal inside your desktop session." >&2
    exit 1
fi

bash "$root/scripts/install-packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target vumo
bash "$root/scripts/install-desktop-files.sh" "$root/build/app/vumo"
exec "$root/build/app/vumo"
