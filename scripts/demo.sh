#!/usr/bin/env bash
# Builds the tool and boardsim (the simulated board on a pseudo-terminal, which the README
# uses) and starts the tool on the built-in simulated board.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target flugkreisel-tool boardsim
exec build/app/flugkreisel-tool --port SIM "$@"
