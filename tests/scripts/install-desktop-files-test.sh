#!/usr/bin/env bash
# scripts/install-desktop-files.sh on a temporary XDG_DATA_HOME and XDG_CONFIG_HOME: the scheme handler is
# the default for "vumo:", and the desktop's launchers (xdg-open's own, GLib's) start the program with
# the URL as one argument, also from a path that needs quoting. Nothing of the user's own desktop is read
# or written.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION BROWSER
url='vumo://auth?state=S&id_token=a%20b&user=%7B%7D&x=$(touch${IFS}'"$work"'/injected)'

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A stand-in program that writes down the arguments it was started with, and its keyring helper.
make_program() {
    mkdir -p "$1"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/arguments"\n' "$work" >"$1/vumo"
    chmod +x "$1/vumo"
    [ "${2:-}" = without-helper ] || install -m 755 /bin/true "$1/vumo-keyring"
}

started_with() {
    for _ in $(seq 50); do
        [ -s "$work/arguments" ] && break
        sleep 0.1
    done
    [ "$(cat "$work/arguments" 2>/dev/null)" = "$1" ] || fail "started with '$(cat "$work/arguments" 2>/dev/null)', not '$1'"
    rm -f "$work/arguments"
}

make_program "$work/plain"
bash "$root/scripts/install-desktop-files.sh" "$work/plain/vumo" >/dev/null
[ -f "$XDG_DATA_HOME/applications/vumo.desktop" ] || fail "no application file"
[ "$(xdg-mime query default x-scheme-handler/vumo)" = vumo-url-handler.desktop ] || fail "not the vumo: default"
grep -q '^MimeType=x-scheme-handler/vumo;$' "$XDG_DATA_HOME/applications/vumo-url-handler.desktop" || fail "MimeType"
grep -q 'x-scheme-handler/vumo=vumo-url-handler.desktop' "$XDG_DATA_HOME/applications/mimeinfo.cache" ||
    fail "update-desktop-database did not run"
# The icon the launchers and every window show, and the tray's symbolic ones, in the user's hicolor theme.
grep -q '^Icon=vumo$' "$XDG_DATA_HOME/applications/vumo.desktop" || fail "the application names no icon"
for icon in vumo vumo-symbolic vumo-recording-symbolic vumo-transcribing-symbolic; do
    [ -s "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no $icon icon"
done
DISPLAY=${DISPLAY:-:0} xdg-open "$url"
started_with "$url"
[ ! -e "$work/injected" ] || fail "the URL ran as a command"

# Again over the same files, from a path GLib's launcher must unquote.
odd="$work/odd \"dir\" \$HOME \`x\` \\"
make_program "$odd"
bash "$root/scripts/install-desktop-files.sh" "$odd/vumo" >/dev/null
gio launch "$XDG_DATA_HOME/applications/vumo-url-handler.desktop" "$url"
started_with "$url"
[ ! -e "$work/injected" ] || fail "the URL ran as a command"

if bash "$root/scripts/install-desktop-files.sh" "$work/missing/vumo" 2>/dev/null; then
    fail "installed a program that does not exist"
fi
make_program "$work/no-helper" without-helper
if bash "$root/scripts/install-desktop-files.sh" "$work/no-helper/vumo" 2>/dev/null; then
    fail "installed a program without its keyring helper"
fi
echo "install-desktop-files: ok"
