#!/usr/bin/env bash
# Each folder includes only the folders below it: app > shell > pages > ui > engine, account > platform.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

above() {
    case $1 in
    platform) echo "engine account ui pages shell app" ;;
    engine) echo "account ui pages shell app" ;;
    account) echo "ui pages shell app" ;;
    ui) echo "pages shell app" ;;
    pages) echo "shell app" ;;
    shell) echo "app" ;;
    esac
}

found=0
for folder in platform engine account ui pages shell; do
    for higher in $(above "$folder"); do
        if grep -rn --include='*.h' --include='*.cpp' "#include \"$higher/" "$folder"; then
            found=1
        fi
    done
done
if [ "$found" -ne 0 ]; then
    echo "the includes above run up the layers"
    exit 1
fi
echo "every include runs down the layers"
