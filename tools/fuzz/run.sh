#!/usr/bin/env bash
# Runs every fuzz target of a build tree for a fixed time: run.sh <tree> <seconds>.
# Each target keeps its corpus in <tree>/fuzz/corpus/<name>, starting from
# the seeds in tools/fuzz/seeds/<name>; crashing inputs are written to
# <tree>/fuzz/crashes/. Fails when any target found one.
set -uo pipefail

tree=${1:?build tree}
seconds=${2:-20}
seeds=$(cd "$(dirname "$0")" && pwd)/seeds
failed=()

# Targets that write files do so under a fresh data root, in memory when
# the system has a tmpfs (a disk's fsync would slow them a hundredfold).
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ORVANDA_HOME
ORVANDA_HOME=$(mktemp -d)
trap 'rm -rf "$ORVANDA_HOME"' EXIT

mkdir -p "$tree/fuzz/crashes"
for fuzzer in "$tree"/tools/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  corpus="$tree/fuzz/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  log="$tree/fuzz/$name.log"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$tree/fuzz/crashes/$name-" "${dirs[@]}" >"$log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "$name: ${runs:-?} inputs, nothing found"
  else
    echo "$name: FOUND A FAULT (see $log)"
    grep -m3 -E 'ERROR|runtime error|Test unit written' "$log" | sed 's/^/  /'
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: faults in ${failed[*]}"; exit 1; }
