#!/usr/bin/env bash
# Runs every fuzz target for a while: scripts/fuzz.sh [seconds per target, default 600]
# Builds build-fuzz with clang (ASan, UBSan, libFuzzer). Each target grows its own corpus in
# build-fuzz/corpus/<target> (started from the seeds in tests/fuzz/corpus, which stay as they
# are); a finding is kept as build-fuzz/findings/<target>/crash-* and its log beside it.
# FK_FUZZ_JOBS targets run at once (default: half the processors, at least 1).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/deps.sh test
command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)"; exit 1; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFK_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz -j "$(nproc)"

jobs=${FK_FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
targets=$(ls tests/fuzz/corpus)
# Absolute paths: a target may change its working folder.
export seconds root=$PWD
export QT_QPA_PLATFORM=offscreen
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c '
  t={}
  out=$root/build-fuzz/findings/$t
  mkdir -p $root/build-fuzz/corpus/$t $out
  if $root/build-fuzz/tests/fuzz/$t -max_total_time=$seconds -max_len=4096 -timeout=20 \
       -rss_limit_mb=4096 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=$out/ \
       $root/build-fuzz/corpus/$t $root/tests/fuzz/corpus/$t > $out/log 2>&1; then
    echo "$t: $(grep -E "^stat::number_of_executed_units" $out/log | cut -d: -f4 | tr -d " ") inputs, no finding"
  else
    echo "$t: FINDING, see $out/"; exit 1
  fi'
