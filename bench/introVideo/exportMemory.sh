#!/usr/bin/env bash
# The peak memory of intro-video exports by kind of file and picture size:
# each exports one second (frames 1710 to 1769: the backdrops, the cubes and
# the first credit line) and the peak resident memory of the process comes
# from GNU time. A size intro-video refuses, as it must when it could not
# encode it within its bound, shows as "refused" with intro-video's reason.
#
#   bench/introVideo/exportMemory.sh [INTRO_VIDEO [SIZE...]]
#   cmake --build --preset default --target export-memory
#
# INTRO_VIDEO defaults to build/tools/introVideo/intro-video, the sizes to
# 1366x768 1920x1080 3840x2160 4096x4096 8192x8192.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
introVideo="${1:-$root/build/tools/introVideo/intro-video}"
shift $(($# < 1 ? $# : 1))
sizes=("$@")
((${#sizes[@]})) || sizes=(1366x768 1920x1080 3840x2160 4096x4096 8192x8192)

if [[ ! -x "$introVideo" ]]; then
    echo "exportMemory: no intro-video at $introVideo (build it first)" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "exportMemory: needs GNU time (apt-get install time)" >&2
    exit 2
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/intro-video-memory.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

kinds=(".mp4" ".mkv" ".webm" ".mp4 --lossless" ".mkv --lossless")
echo "cores: $(nproc); one second of video from 28.5 s; peak resident memory"
printf '%-16s' "kind"
for size in "${sizes[@]}"; do printf '%14s' "$size"; done
echo
for kind in "${kinds[@]}"; do
    read -r extension options <<<"$kind"
    printf '%-16s' "$kind"
    for size in "${sizes[@]}"; do
        # shellcheck disable=SC2086  # the options are words
        if /usr/bin/time -f '%M' -o "$scratch/peak" "$introVideo" "$scratch/out$extension" $options \
            --from 28.5 --seconds 1 --size "$size" --quiet -f 2>"$scratch/err" >/dev/null; then
            printf '%11d MB' $(($(tail -n 1 "$scratch/peak") * 1024 / 1000000))
        elif grep -q 'would take about' "$scratch/err"; then
            printf '%14s' "refused"
        else
            printf '%14s' "failed"
            failure=$(head -n 1 "$scratch/err")
        fi
    done
    echo
done
[[ -z "${failure:-}" ]] || echo "exportMemory: an export failed: $failure" >&2
"$introVideo" "$scratch/refused.mp4" --size 8192x8192 2>&1 | sed 's/^/refusal: /' || true
