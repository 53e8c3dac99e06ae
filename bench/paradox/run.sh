#!/usr/bin/env bash
# Builds the table file benchmark optimised (no sanitizers) and runs it in a
# scratch folder. Usage: bench/paradox/run.sh [records] [restructure-MB]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZET_SANITIZE=OFF >/dev/null
cmake --build build/bench -j3 --target paradox_bench | grep -v "^\[" || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/paradox/paradox_bench "$work" "${1:-200000}" "${2:-100}"
