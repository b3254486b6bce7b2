#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: plainly and under ASan/UBSan.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-packages.sh"

# Each file in scripts/services/ starts one service the tests need (a display, an audio server, ...),
# exports what the tests need to reach it, and adds its own clean-up to `stop_services`.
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

run_suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== plain build =="
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVUMO_SANITIZE=ON -DVUMO_BUILD_BENCHMARKS=OFF
