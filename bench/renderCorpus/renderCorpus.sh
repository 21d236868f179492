#!/usr/bin/env bash
# Renders every module of the XM corpus with xmrender to a null output and
# prints, per module, the length of the audio, the wall time and the speed as
# times real time, then the totals.
#
#   bench/renderCorpus/renderCorpus.sh [XMRENDER [CORPUS_DIR]]
#   cmake --build --preset default --target render-corpus
#
# XMRENDER defaults to build/tools/xmrender/xmrender, CORPUS_DIR to the
# xm-corpus folder beside the source tree. Each module is rendered as xmrender
# renders it by default (one pass, at most 30 minutes), as a WAV stream whose
# bytes are counted and dropped.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
xmrender="${1:-$root/build/tools/xmrender/xmrender}"
corpus="${2:-$root/../shared/xm-corpus}"

if [[ ! -x "$xmrender" ]]; then
    echo "renderCorpus: no xmrender at $xmrender (build it first)" >&2
    exit 2
fi
shopt -s nullglob nocaseglob
modules=("$corpus"/*.xm)
if [[ ${#modules[@]} -eq 0 ]]; then
    echo "renderCorpus: no modules in $corpus; nothing to measure"
    exit 0
fi

bytesPerSecond=176400   # 44,100 frames of 16-bit stereo
headerBytes=44
totalAudio=0
totalWall=0
failures=0
printf '%-52s %10s %9s %10s\n' "module" "audio s" "wall s" "x realtime"
for module in "${modules[@]}"; do
    start=$(date +%s%N)
    if bytes=$("$xmrender" "$module" - --quiet | wc -c); then
        end=$(date +%s%N)
        audio=$(awk -v b="$bytes" -v h="$headerBytes" -v r="$bytesPerSecond" 'BEGIN { printf "%.2f", (b - h) / r }')
        wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e9 }')
        speed=$(awk -v a="$audio" -v w="$wall" 'BEGIN { printf "%.1f", (w > 0 ? a / w : 0) }')
        printf '%-52s %10s %9s %10s\n' "$(basename "$module")" "$audio" "$wall" "$speed"
        totalAudio=$(awk -v t="$totalAudio" -v a="$audio" 'BEGIN { printf "%.2f", t + a }')
        totalWall=$(awk -v t="$totalWall" -v w="$wall" 'BEGIN { printf "%.3f", t + w }')
    else
        printf '%-52s %10s\n' "$(basename "$module")" "FAILED"
        failures=$((failures + 1))
    fi
done
totalSpeed=$(awk -v a="$totalAudio" -v w="$totalWall" 'BEGIN { printf "%.1f", (w > 0 ? a / w : 0) }')
printf '%-52s %10s %9s %10s\n' "total (${#modules[@]} modules, $(nproc) cores)" "$totalAudio" "$totalWall" "$totalSpeed"
[[ $failures -eq 0 ]]
