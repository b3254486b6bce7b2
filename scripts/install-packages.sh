#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Vumo need. Safe to run again.
set -euo pipefail

build_packages=(
    cmake ninja-build pkg-config g++ clang-format
    qt6-base-dev qt6-base-private-dev libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxtst-dev
    libxi-dev libevdev-dev
    libpulse-dev libsoxr-dev
    qtkeychain-qt6-dev libsecret-1-0 libcpp-httplib-dev
    qt6-svg-dev
)

# The interface's look: Inter with the emoji fallback, and the fallback icon theme (SVG through qt6-svg).
look_packages=(
    fonts-inter fonts-noto-color-emoji adwaita-icon-theme
)

# What the tests start or drive: a display with a window manager and a tray host; keyboard layouts
# (setxkbmap) and the applications that the paste tests paste into (a GTK entry, xterm, a terminal
# pasting on Ctrl+Shift+V, a browser).
test_packages=(
    xvfb xauth openbox trayer x11-utils xdotool x11-xserver-utils
    x11-xkb-utils zenity xterm alacritty chromium
    pulseaudio pulseaudio-utils sox libsox-fmt-pulse espeak-ng
    dbus gnome-keyring libsecret-tools
)

# Desktop integration: the per-user .desktop files and the "vumo:" scheme handler (xdg-mime, xdg-open,
# update-desktop-database, desktop-file-validate; gio launches a .desktop file in the tests).
desktop_packages=(
    xdg-utils desktop-file-utils libglib2.0-bin
)

packages=("${build_packages[@]}" "${test_packages[@]}" "${look_packages[@]}" "${desktop_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
apt_options=(-o DPkg::Lock::Timeout=300 -y -q)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" update
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" install --no-install-recommends "${missing[@]}"
