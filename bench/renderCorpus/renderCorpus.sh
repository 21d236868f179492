#!/usr/bin/env bash
# Whole-song render speed of xmrender against the XM players a user would pick
# instead (xmp and openmpt123, each timed when installed), side by side in one
# run: every module of a folder is rendered by each program with the same
# settings (44,100 Hz, 16-bit stereo, linear interpolation, the whole song
# once, written to a WAV file), and a table gives the wall times, the ratio of
# xmrender's time to the faster peer's, and the median and worst ratios.
#
#   bench/renderCorpus/renderCorpus.sh [--runs N] [--cpu N|--no-pin] [--xmrender PATH] [CORPUS_DIR]
#   cmake --build --preset default --target render-corpus
#
# --runs N     renders each module N times with each program (default 5) and
#              keeps the median wall time; the programs take turns, so a
#              passing load falls on all of them alike.
# --cpu N      pins every render to core N (default 3); --no-pin leaves the
#              scheduler free.
# --xmrender   the xmrender to time (default build/tools/xmrender/xmrender).
# CORPUS_DIR   defaults to the xm-corpus folder beside the source tree.
#
# The files are written to a scratch folder (removed at the end) on the same
# file system for every program. Exit status 1 when a render failed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
xmrender="$root/build/tools/xmrender/xmrender"
corpus="$root/../shared/xm-corpus"
runs=5
cpu=3

while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --cpu) cpu="$2"; shift 2 ;;
        --no-pin) cpu=""; shift ;;
        --xmrender) xmrender="$2"; shift 2 ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "renderCorpus: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) corpus="$1"; shift ;;
    esac
done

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

scratch="$(mktemp -d "${TMPDIR:-/tmp}/renderCorpus.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
pin=()
if [[ -n "$cpu" ]] && command -v taskset > /dev/null; then pin=(taskset -c "$cpu"); fi

# The programs, and how each renders module $2 to file $3 with the shared settings.
programs=(xmrender)
command -v xmp > /dev/null && programs+=(xmp)
command -v openmpt123 > /dev/null && programs+=(openmpt123)
runProgram() {
    case "$1" in
        xmrender) "${pin[@]}" "$xmrender" "$2" "$3" --quiet ;;
        xmp) "${pin[@]}" xmp --norc --nocmd --quiet -f 44100 -b 16 -i linear -o "$3" "$2" ;;
        openmpt123) "${pin[@]}" openmpt123 --quiet --batch --samplerate 44100 --channels 2 --no-float \
                        --filter 2 --dither 0 --force --output "$3" "$2" ;;
    esac
}

# Wall seconds of one render of module $2 by program $1, or "failed".
timeRender() {
    local out="$scratch/$1.wav" start end
    start=$EPOCHREALTIME
    if ! runProgram "$1" "$2" "$out" > /dev/null 2>&1; then
        echo failed
        return
    fi
    end=$EPOCHREALTIME
    rm -f "$out"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# The median of the numbers given, "failed" if any is.
median() {
    printf '%s\n' "$@" | sort -g | awk '/failed/ { bad = 1 } { v[NR] = $1 }
        END { if (bad) print "failed"; else if (NR % 2) print v[(NR + 1) / 2];
              else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Seconds of audio in xmrender's WAV rendering of a module.
audioSeconds() {
    "$xmrender" "$1" "$scratch/length.wav" --quiet 2> /dev/null || { echo 0; return; }
    stat -c %s "$scratch/length.wav" | awk '{ printf "%.1f", ($1 - 44) / 176400 }'
    rm -f "$scratch/length.wav"
}

header=$(printf '%-44s %7s' "module" "audio s")
for program in "${programs[@]}"; do header+=$(printf ' %10s' "$program s"); done
header+=$(printf ' %8s' "ratio")
echo "$header"
ratios=()
totalAudio=0
totalXmrender=0
failures=0
for module in "${modules[@]}"; do
    declare -A samples=()
    for program in "${programs[@]}"; do samples[$program]=""; done
    for ((run = 0; run < runs; run++)); do
        # Take turns: each run starts with a different program.
        for ((k = 0; k < ${#programs[@]}; k++)); do
            program=${programs[$(((run + k) % ${#programs[@]}))]}
            samples[$program]+=" $(timeRender "$program" "$module")"
        done
    done
    audio=$(audioSeconds "$module")
    line=$(printf '%-44s %7s' "$(basename "$module")" "$audio")
    best=""
    own=""
    for program in "${programs[@]}"; do
        # shellcheck disable=SC2086
        wall=$(median ${samples[$program]})
        line+=$(printf ' %10s' "$wall")
        [[ "$wall" == failed ]] && { failures=$((failures + 1)); continue; }
        if [[ $program == xmrender ]]; then own=$wall; continue; fi
        if [[ -z "$best" ]] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    done
    unset samples
    ratio="-"
    if [[ -n "$own" && -n "$best" ]]; then
        ratio=$(awk -v a="$own" -v b="$best" 'BEGIN { printf "%.3f", a / b }')
        ratios+=("$ratio")
    fi
    if [[ -n "$own" ]]; then
        totalAudio=$(awk -v t="$totalAudio" -v a="$audio" 'BEGIN { print t + a }')
        totalXmrender=$(awk -v t="$totalXmrender" -v w="$own" 'BEGIN { print t + w }')
    fi
    echo "$line $(printf '%8s' "$ratio")"
done

echo
echo "modules: ${#modules[@]}; runs per program and module: $runs (median kept);" \
     "pinned to: ${cpu:-no core}; $(nproc) cores"
awk -v a="$totalAudio" -v w="$totalXmrender" \
    'BEGIN { printf "xmrender: %.1f s of audio in %.2f s, %.0f x real time\n", a, w, (w > 0 ? a / w : 0) }'
if [[ ${#ratios[@]} -gt 0 ]]; then
    printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              printf "ratio to the faster peer: median %.3f, best %.3f, worst %.3f\n", m, v[1], v[NR] }'
fi
[[ $failures -eq 0 ]]
