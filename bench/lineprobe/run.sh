#!/usr/bin/env bash
# Usage: bench/lineprobe/run.sh <build dir> [runs]
# Runs Lineprobe's flood and the head(1) anchor alternately, then prints the
# median and range of each figure. Build in release for figures worth quoting.
set -euo pipefail
build=${1:?build dir}
runs=${2:-5}
bin="$build/bench/lineprobe/bench_lineprobe"
out=$(mktemp)
for i in $(seq "$runs"); do
  "$bin" lineprobe | tee -a "$out"
  "$bin" head | tee -a "$out"
done
summary() { # side, field number, label
  grep "^$1 " "$out" | awk -v f="$2" '{print $f}' | sort -n |
    awk -v side="$1" -v label="$3" '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2;
      printf "%-9s %-22s median %8.2f  range %.2f-%.2f  (%d runs)\n", side, label, m, v[1], v[NR], NR}'
}
echo
summary lineprobe 2 "MB/s"
summary head 2 "MB/s"
summary lineprobe 4 "CPU seconds"
summary lineprobe 6 "peak RSS MB"
summary lineprobe 9 "worst tick gap ms"
rm -f "$out"
