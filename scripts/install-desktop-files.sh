#!/usr/bin/env bash
# Installs Vumo for the current user only: the application's .desktop file, and the handler of "vumo:"
# URLs, through which the browser hands the sign-in answer back to the running program. Safe to run again.
#   bash scripts/install-desktop-files.sh [path/to/vumo]     (default: build/app/vumo)
# Writes to $XDG_DATA_HOME/applications (default ~/.local/share/applications) and, through xdg-mime, to
# $XDG_CONFIG_HOME/mimeapps.list (default ~/.config/mimeapps.list).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath -- "${1:-$root/build/app/vumo}")
if [ ! -x "$program" ] || [ ! -f "$program" ]; then
    echo "install-desktop-files: $program is not an executable file (build it first)" >&2
    exit 1
fi
# The program keeps its session in the keyring through this helper, which it runs from its own folder.
if [ ! -x "$(dirname -- "$program")/vumo-keyring" ]; then
    echo "install-desktop-files: vumo-keyring is not beside $program (build it first)" >&2
    exit 1
fi
# A line break cannot be written into the file; a '%' would have to be doubled, which GLib's launcher
# does not undo when it looks for the program.
case "$program" in
*$'\n'* | *$'\r'* | *%*)
    echo "install-desktop-files: the program's path holds a line break or a '%': move the program" >&2
    exit 1
    ;;
esac

# One Exec argument. A plain path is written as it is (xdg-open's own launcher, used where no desktop
# environment runs, splits Exec at spaces and knows no quoting); any other is quoted as the Desktop
# Entry Specification says: inside double quotes '\', '"', '`' and '$' get a backslash, which is itself
# escaped for the file's string syntax.
exec_argument() {
    local value=$1
    if [[ $value =~ ^[A-Za-z0-9/._+-]+$ ]]; then
        printf '%s' "$value"
        return
    fi
    value=${value//\\/\\\\\\\\}
    value=${value//\"/\\\\\"}
    value=${value//\`/\\\\\`}
    value=${value//\$/\\\\\$}
    printf '"%s"' "$value"
}

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data_home/applications"
mkdir -p "$applications"
# The application's icon, and the symbolic ones a StatusNotifierItem tray draws in its panel's colours.
icons="$data_home/icons/hicolor/scalable/apps"
mkdir -p "$icons"
cp "$root"/resources/icons/vumo*.svg "$icons/"
touch "$data_home/icons/hicolor" # icon caches look at the theme folder's time
program_argument=$(exec_argument "$program")

cat >"$applications/vumo.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Vumo
Comment=Push-to-talk dictation for Nordic speech
Exec=$program_argument
Icon=vumo
Terminal=false
Categories=Utility;Accessibility;
EOF

cat >"$applications/vumo-url-handler.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Vumo sign-in
Comment=Hands the answer of the sign-in page to Vumo
Exec=$program_argument %u
Terminal=false
Icon=vumo
NoDisplay=true
MimeType=x-scheme-handler/vumo;
EOF

desktop-file-validate "$applications/vumo.desktop" "$applications/vumo-url-handler.desktop"
update-desktop-database "$applications"
xdg-mime default vumo-url-handler.desktop x-scheme-handler/vumo
echo "Installed $applications/vumo.desktop, the vumo: handler $applications/vumo-url-handler.desktop and the icons in $icons"
