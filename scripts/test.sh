#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: plainly and under ASan/UBSan.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-packages.sh"

run_suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_suites() {
    set -euo pipefail # bash -c starts without the options above: a failing plain suite must end the run
    echo "== plain build =="
    run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

    echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVUMO_SANITIZE=ON -DVUMO_BUILD_BENCHMARKS=OFF
}

# The suites run inside scripts/with-services.sh, which starts the services the tests need; a test that
# finds one of them missing fails instead of skipping.
export VUMO_REQUIRE_SERVICES=1
export -f run_suite run_suites
export root jobs
bash "$root/scripts/with-services.sh" bash -c run_suites
