#!/usr/bin/env bash
# The whole test suite: a normal build and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, each tested with CTest and free of compiler warnings (FK_WERROR),
# then every fuzz target for a bounded number of inputs (clang and libFuzzer; scripts/fuzz.sh
# runs them long). FK_TIDY=on adds clang-tidy over the sources (scripts/tidy.sh): it costs more
# than the rest of the suite together, so it is not part of the default run yet.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# The layout first: it takes seconds and names every file .clang-format would change.
scripts/format.sh --check

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFK_BUILD_BENCH=ON \
  -DFK_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

if [ "${FK_TIDY:-off}" = on ]; then scripts/tidy.sh build "$jobs"; fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFK_SANITIZE=ON -DFK_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFK_FUZZ=ON -DFK_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz -j "$jobs"
ctest --test-dir build-fuzz -j "$jobs" --output-on-failure --timeout 300
