#!/usr/bin/env bash
# Renders every module of the XM corpus into a scratch folder with
# xmrender -o DIR -j N for several N and prints the wall time of each, the
# speed-up over -j 1 and that speed-up per job (1.00 is perfect scaling).
#
#   bench/renderJobs/renderJobs.sh [XMRENDER [CORPUS_DIR [JOBS...]]]
#   cmake --build --preset default --target render-jobs
#
# XMRENDER defaults to build/tools/xmrender/xmrender, CORPUS_DIR to the
# xm-corpus folder beside the source tree, JOBS to 1 2 4 6 (those above the
# machine's core count are left out). Each module is rendered as by default
# (one pass, at most 30 minutes) into WAV files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
xmrender="${1:-$root/build/tools/xmrender/xmrender}"
corpus="${2:-$root/../shared/xm-corpus}"
shift $(($# < 2 ? $# : 2))
jobs=("$@")
((${#jobs[@]})) || jobs=(1 2 4 6)

if [[ ! -x "$xmrender" ]]; then
    echo "renderJobs: no xmrender at $xmrender (build it first)" >&2
    exit 2
fi
shopt -s nullglob nocaseglob
modules=("$corpus"/*.xm)
if [[ ${#modules[@]} -eq 0 ]]; then
    echo "renderJobs: no modules in $corpus; nothing to measure"
    exit 0
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cores=$(nproc)
base=""
printf '%6s %9s %9s %9s\n' "jobs" "wall s" "speed-up" "per job"
for n in "${jobs[@]}"; do
    ((n <= cores)) || continue
    rm -f "$scratch"/*
    start=$(date +%s%N)
    "$xmrender" -o "$scratch" -j "$n" --quiet "${modules[@]}"
    end=$(date +%s%N)
    wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e9 }')
    [[ -n "$base" ]] || base=$wall
    awk -v n="$n" -v w="$wall" -v b="$base" \
        'BEGIN { printf "%6d %9.3f %9.2f %9.2f\n", n, w, b / w, b / w / n }'
done
echo "(${#modules[@]} modules, $cores cores)"
