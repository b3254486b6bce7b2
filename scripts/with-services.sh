#!/usr/bin/env bash
# Starts the services the tests need (scripts/services/*.sh: a display, an audio server, a Secret Service),
# runs the given command with them, and stops them again. Used by scripts/test.sh, and by hand:
#   bash scripts/with-services.sh ctest --test-dir build -R Paste
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Each file in scripts/services/ starts one service, exports what the tests need to reach it, and adds
# its own clean-up to `stop_services`.
stop_services=()
run_stop_services() {
    local i
    for ((i = ${#stop_services[@]} - 1; i >= 0; i--)); do
        eval "${stop_services[i]}" || true
    done
}
trap run_stop_services EXIT
for service in "$root"/scripts/services/*.sh; do
    [ -e "$service" ] || continue
    # shellcheck source=/dev/null
    source "$service"
done

"$@"
