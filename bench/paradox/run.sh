#!/usr/bin/env bash
# Builds the table file benchmarks optimised (no sanitizers) and runs them in
# a scratch folder: speed against pxlib, then the cost of crash safety (post
# with and without the journal, a scan's memory, restructure against a synced
# copy). Usage: bench/paradox/run.sh [records] [restructure-MB]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZET_SANITIZE=OFF >/dev/null
cmake --build build/bench -j3 --target paradox_bench paradox_safety_bench | grep -v "^\[" || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/paradox/paradox_bench "$work" "${1:-200000}" "${2:-100}"
rm -rf "${work:?}"/*
build/bench/bench/paradox/paradox_safety_bench "$work" "${1:-200000}"
