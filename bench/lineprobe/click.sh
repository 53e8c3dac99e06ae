#!/usr/bin/env bash
# Usage: bench/lineprobe/click.sh <build dir> [runs]
# Runs the click-latency benchmark `runs` times (at least 5) on its own X
# server each (xvfb-run), then prints the median and range over the runs of
# each run's median and longest click, idle (the anchor) and during the flood.
set -euo pipefail
build=${1:?build dir}
runs=${2:-5}
bin="$build/bench/lineprobe/bench_lineprobe_click"
out=$(mktemp)
for i in $(seq "$runs"); do
  xvfb-run -a "$bin" | grep '^click ' | tee -a "$out"
done
summary() { # field number, label
  awk -v f="$1" '{print $f}' "$out" | sort -n |
    awk -v label="$2" '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2;
      printf "%-34s median %8.1f  range %.1f-%.1f  (%d runs)\n", label, m, v[1], v[NR], NR}'
}
echo
summary 3 "idle: median click, ms"
summary 4 "idle: longest click, ms"
summary 7 "flood: median click, ms"
summary 8 "flood: longest click, ms"
summary 12 "flood: received, MB/s"
rm -f "$out"
