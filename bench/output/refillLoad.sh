#!/usr/bin/env bash
# The share of one core that each of the intro's threads takes while the
# intro plays, the refill thread above all: runs the intro on the current X
# display with SDL's dummy audio driver (which takes sound at about the pace
# of a real device, some 4.5 % faster) and the software OpenGL renderer, lets it prime the ring, then
# reads each thread's time on the processor from /proc over SECONDS seconds.
# The refill thread is the one with a real-time scheduling policy.
#
#   DISPLAY=:N bench/output/refillLoad.sh [SECONDS [INTRO]]
#
# SECONDS defaults to 30, INTRO to build/app/zymbrantic-intro.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-30}"
intro="${2:-$root/build/app/zymbrantic-intro}"

if [[ -z "${DISPLAY:-}" ]]; then
    echo "refillLoad: no DISPLAY; start an X server (for instance Xvfb :N) first" >&2
    exit 2
fi
if [[ ! -x "$intro" ]]; then
    echo "refillLoad: no intro at $intro (build it first)" >&2
    exit 2
fi

LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$intro" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2> /dev/null || true' EXIT
sleep 3

# "thread-id nanoseconds-on-processor policy" for every thread of the intro.
snapshot() {
    for task in /proc/"$pid"/task/*; do
        local tid=${task##*/}
        local stat
        stat=$(< "$task/stat") || continue
        # Fields after the command name (which ends with ')'): policy is field 41.
        local fields=(${stat##*) })
        echo "$tid $(cut -d' ' -f1 "$task/schedstat") ${fields[38]}"
    done
}

before=$(snapshot)
start=$(date +%s%N)
sleep "$seconds"
after=$(snapshot)
end=$(date +%s%N)
kill -0 "$pid" 2> /dev/null || { echo "refillLoad: the intro ended early" >&2; exit 1; }

printf '%-10s %-12s %s\n' "thread" "policy" "share of one core"
join <(sort <<< "$before") <(sort <<< "$after") | awk -v wall=$((end - start)) '
    { names[0] = "normal"; names[1] = "fifo (refill)"; names[2] = "round robin (refill)"
      policy = ($3 in names) ? names[$3] : $3
      printf "%-10s %-12s %.3f %%\n", $1, policy, 100 * ($4 - $2) / wall }'
