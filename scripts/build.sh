#!/usr/bin/env bash
# build.sh KIND [TARGET...]: configures and builds build/KIND (KIND: release or asan), all
# targets or the ones named.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=$1
shift
"$root/scripts/ensure-deps.sh"
case "$kind" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    opts=(-DCMAKE_BUILD_TYPE=Debug -DPELVANO_SANITIZE=ON) ;;
  *) echo "unknown build kind $kind" >&2; exit 2 ;;
esac
jobs=$(nproc)
cmake -S "$root" -B "$root/build/$kind" "${opts[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build/$kind" -j"$jobs" "${targets[@]}" >&2
