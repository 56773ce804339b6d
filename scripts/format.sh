#!/usr/bin/env bash
# Formats our C++ sources in place with .clang-format (clang-format 14).
# --check changes nothing: it names the files that are not formatted and fails if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run -Werror)
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 40 -P "$(nproc)" "$format" --style=file "${mode[@]}"
