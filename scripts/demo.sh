#!/usr/bin/env bash
# Builds the tool and boardsim (the simulated board on a pseudo-terminal, which the README
# uses) and starts the tool on the built-in simulated board.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target flugkreisel-tool boardsim
# The switch /no_fk counts only as the first argument.
first=()
if [ "${1:-}" = /no_fk ]; then first=(/no_fk); shift; fi
exec build/app/flugkreisel-tool "${first[@]}" --port SIM "$@"
