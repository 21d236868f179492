#!/usr/bin/env bash
# Whole-song render speed of xmrender against the XM players a user would pick
# instead (xmp and openmpt123, each timed when installed), side by side in one
# run: every module of a folder is rendered by each program with the same
# settings (44,100 Hz, 16-bit stereo, linear interpolation unless asked
# otherwise, the whole song once, written to a WAV file), and a table gives the
# wall times, the ratio of xmrender's time to the faster peer's, and the median
# and worst ratios.
#
#   bench/renderCorpus/renderCorpus.sh [--runs N] [--cpu N|--no-pin] [--xmrender PATH]
#                                      [--interpolation KIND] [--profile KIND] [--baseline PATH]
#                                      [--baseline-interpolation KIND] [CORPUS_DIR]
#   cmake --build --preset default --target render-corpus
#
# --runs N       renders each module N times with each program (default 5) and
#                keeps the median wall time; the programs take turns, so a
#                passing load falls on all of them alike.
# --cpu N        pins the script, and so every render it starts, to core N
#                (default 3); --no-pin leaves the scheduler free. The pinning
#                is done once, so no time of a pinning tool is counted.
# --xmrender     the xmrender to time (default build/tools/xmrender/xmrender).
# --interpolation KIND
#                nearest, linear, cubic or sinc: xmrender is given
#                --interpolation KIND, openmpt123 --filter 1, 2, 4 or 8 and xmp
#                -i nearest, linear or spline (xmp has no sinc and sits out).
# --profile KIND tracker or intro: xmrender plays with that profile (default:
#                its own default, the tracker profile); the peers have one.
# --baseline     another xmrender (an older build, say) timed alongside in the
#                column "baseline" with its own ratio; it is no peer.
# --baseline-interpolation KIND
#                the baseline's interpolation (default: as --interpolation), so
#                that one run times sinc beside linear, say.
# CORPUS_DIR     defaults to the xm-corpus folder beside the source tree.
#
# Each render is timed by hyperfine where it is installed (package
# hyperfine), else by the shell. The files are written to a scratch folder
# (removed at the end) on the same file system for every program. Each
# program renders each module once untimed first (the module, the program
# and its libraries then come from memory for every timed run). After every
# render the file is removed and the scratch folder's file system
# synchronised, untimed, so that the write-back and the freeing of one
# render's file cannot land in the next one's time. A module whose runs of
# some program spread by more than a fifth of their median (a disturbance)
# is timed again, up to twice, and the medians are then taken over all its
# runs. Exit status 1 when a render failed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
xmrender="$root/build/tools/xmrender/xmrender"
baseline=""
corpus="$root/../shared/xm-corpus"
runs=5
cpu=3
interpolation=""
baselineInterpolation=""
profile=""

while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --cpu) cpu="$2"; shift 2 ;;
        --no-pin) cpu=""; shift ;;
        --xmrender) xmrender="$2"; shift 2 ;;
        --baseline) baseline="$2"; shift 2 ;;
        --interpolation) interpolation="$2"; shift 2 ;;
        --profile) profile="$2"; shift 2 ;;
        --baseline-interpolation) baselineInterpolation="$2"; shift 2 ;;
        -h|--help) sed -n '2,45p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "renderCorpus: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) corpus="$1"; shift ;;
    esac
done

# The peers' names for the interpolation.
case "${interpolation:-linear}" in
    nearest) mptFilter=1 xmpInterpolation=nearest ;;
    linear) mptFilter=2 xmpInterpolation=linear ;;
    cubic) mptFilter=4 xmpInterpolation=spline ;;
    sinc) mptFilter=8 xmpInterpolation="" ;;
    *) echo "renderCorpus: unknown interpolation '$interpolation' (nearest, linear, cubic or sinc)" >&2; exit 2 ;;
esac
ownOptions=(${interpolation:+--interpolation "$interpolation"} ${profile:+--profile "$profile"})
baselineInterpolation=${baselineInterpolation:-$interpolation}
baselineOptions=(${baselineInterpolation:+--interpolation "$baselineInterpolation"})

for program in "$xmrender" ${baseline:+"$baseline"}; do
    if [[ ! -x "$program" ]]; then
        echo "renderCorpus: no xmrender at $program (build it first)" >&2
        exit 2
    fi
done
shopt -s nullglob nocaseglob
modules=("$corpus"/*.xm)
if [[ ${#modules[@]} -eq 0 ]]; then
    echo "renderCorpus: no modules in $corpus; nothing to measure"
    exit 0
fi

timer=shell
command -v hyperfine > /dev/null && timer=hyperfine
scratch="$(mktemp -d "${TMPDIR:-/tmp}/renderCorpus.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cores=$(nproc)
if [[ -n "$cpu" ]]; then
    if ! command -v taskset > /dev/null || ! taskset -cp "$cpu" $$ > /dev/null; then
        echo "renderCorpus: cannot pin to core $cpu (taskset from util-linux; --no-pin runs unpinned)" >&2
        exit 2
    fi
fi

# The programs timed: xmrender, the baseline when given, then the peers.
programs=(xmrender)
[[ -n "$baseline" ]] && programs+=(baseline)
peers=()
command -v xmp > /dev/null && [[ -n "$xmpInterpolation" ]] && peers+=(xmp)
command -v openmpt123 > /dev/null && peers+=(openmpt123)
programs+=(${peers[@]+"${peers[@]}"})

# Sets command to how program $1 renders module $2 to file $3 with the
# shared settings.
commandFor() {
    case "$1" in
        xmrender) command=("$xmrender" "$2" "$3" --quiet ${ownOptions[@]+"${ownOptions[@]}"}) ;;
        baseline) command=("$baseline" "$2" "$3" --quiet ${baselineOptions[@]+"${baselineOptions[@]}"}) ;;
        xmp) command=(xmp --norc --nocmd --quiet -f 44100 -b 16 -i "$xmpInterpolation" -o "$3" "$2") ;;
        openmpt123) command=(openmpt123 --quiet --batch --samplerate 44100 --channels 2 --no-float
                             --filter "$mptFilter" --dither 0 --force --output "$3" "$2") ;;
    esac
}

# Runs program $1 on module $2 into file $3.
runProgram() {
    local command
    commandFor "$@"
    "${command[@]}"
}

# Removes a render's file and lets the file system finish with it.
settle() {
    rm -f "$1"
    sync -f "$scratch" 2> /dev/null || sync
}

# Wall seconds of one render of module $2 by program $1, or "failed":
# measured by hyperfine where it is installed (the program started directly,
# as a user's shell would), else by the shell around the command, which
# counts the shell's own fork as well (about 0.2 ms here).
timeRender() {
    local out="$scratch/$1.wav" start end command
    if [[ $timer == hyperfine ]]; then
        commandFor "$1" "$2" "$out"
        if ! hyperfine -N --runs 1 --style none --export-json "$scratch/time.json" \
                "$(printf '%q ' "${command[@]}")" > /dev/null 2>&1; then
            settle "$out"
            echo failed
            return
        fi
        settle "$out"
        tr -d ' \n' < "$scratch/time.json" | sed 's/.*"times":\[\([0-9.e+-]*\)\].*/\1/' |
            awk '{ printf "%.4f", $1 }'
        return
    fi
    start=$EPOCHREALTIME
    if ! runProgram "$1" "$2" "$out" > /dev/null 2>&1; then
        settle "$out"
        echo failed
        return
    fi
    end=$EPOCHREALTIME
    settle "$out"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# One untimed render of module $1 by every program.
warmUp() {
    local program
    for program in "${programs[@]}"; do
        runProgram "$program" "$1" "$scratch/warm.wav" > /dev/null 2>&1 || true
        settle "$scratch/warm.wav"
    done
}

# True when the numbers given spread by more than a fifth of their median.
spreadWide() {
    printf '%s\n' "$@" | sort -g | awk '/failed/ { bad = 1 } { v[NR] = $1 }
        END { if (bad || NR < 2) exit 1;
              m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              exit !(v[NR] - v[1] > 0.2 * m) }'
}

# The median of the numbers given, "failed" if any is.
median() {
    printf '%s\n' "$@" | sort -g | awk '/failed/ { bad = 1 } { v[NR] = $1 }
        END { if (bad) print "failed"; else if (NR % 2) print v[(NR + 1) / 2];
              else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Median, smallest and largest of the numbers given, as "m s l".
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# Seconds of audio in xmrender's WAV rendering of a module.
audioSeconds() {
    "$xmrender" "$1" "$scratch/length.wav" --quiet ${ownOptions[@]+"${ownOptions[@]}"} 2> /dev/null ||
        { echo 0; return; }
    stat -c %s "$scratch/length.wav" | awk '{ printf "%.1f", ($1 - 44) / 176400 }'
    rm -f "$scratch/length.wav"
}

header=$(printf '%-44s %7s' "module" "audio s")
for program in "${programs[@]}"; do header+=$(printf ' %11s' "$program s"); done
header+=$(printf ' %8s' "ratio")
[[ -n "$baseline" ]] && header+=$(printf ' %9s' "baseline")
echo "$header"
ratios=()
baselineRatios=()
declare -A totals=()
for program in "${programs[@]}"; do totals[$program]=0; done
totalAudio=0
failures=0
retimed=0
for module in "${modules[@]}"; do
    declare -A samples=() walls=()
    for program in "${programs[@]}"; do samples[$program]=""; done
    warmUp "$module"
    for ((round = 0; round < 3; round++)); do
        if ((round > 0)); then
            wide=no
            for program in "${programs[@]}"; do
                # shellcheck disable=SC2086
                spreadWide ${samples[$program]} && wide=yes
            done
            [[ $wide == yes ]] || break
            ((round == 1)) && retimed=$((retimed + 1))
        fi
        for ((run = 0; run < runs; run++)); do
            # Take turns: each run starts with a different program.
            for ((k = 0; k < ${#programs[@]}; k++)); do
                program=${programs[$(((run + k) % ${#programs[@]}))]}
                samples[$program]+=" $(timeRender "$program" "$module")"
            done
        done
    done
    audio=$(audioSeconds "$module")
    totalAudio=$(awk -v t="$totalAudio" -v a="$audio" 'BEGIN { print t + a }')
    line=$(printf '%-44s %7s' "$(basename "$module")" "$audio")
    best=""
    for program in "${programs[@]}"; do
        # shellcheck disable=SC2086
        walls[$program]=$(median ${samples[$program]})
        line+=$(printf ' %11s' "${walls[$program]}")
        [[ "${walls[$program]}" == failed ]] && { failures=$((failures + 1)); continue; }
        totals[$program]=$(awk -v t="${totals[$program]}" -v w="${walls[$program]}" 'BEGIN { print t + w }')
        [[ " ${peers[*]-} " == *" $program "* ]] || continue
        if [[ -z "$best" ]] || awk -v a="${walls[$program]}" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=${walls[$program]}
        fi
    done
    for program in xmrender ${baseline:+baseline}; do
        ratio="-"
        if [[ -n "$best" && "${walls[$program]}" != failed ]]; then
            ratio=$(awk -v a="${walls[$program]}" -v b="$best" 'BEGIN { printf "%.3f", a / b }')
            if [[ $program == xmrender ]]; then ratios+=("$ratio"); else baselineRatios+=("$ratio"); fi
        fi
        line+=$(printf ' %8s' "$ratio")
    done
    unset samples walls
    echo "$line"
done

echo
echo "modules: ${#modules[@]}; runs per program and module: $runs (median kept), after one untimed;" \
     "timed again for a wide spread: $retimed; timed by: $timer; pinned to: ${cpu:-no core}; $cores cores"
for program in "${programs[@]}"; do
    awk -v p="$program" -v a="$totalAudio" -v w="${totals[$program]}" \
        'BEGIN { printf "%-11s %.1f s of audio in %.2f s, %.0f x real time\n", p ":", a, w, (w > 0 ? a / w : 0) }'
done
if [[ ${#ratios[@]} -gt 0 ]]; then
    read -r m s l < <(spread "${ratios[@]}")
    echo "ratio of xmrender to the faster peer: median $m, best $s, worst $l"
fi
if [[ ${#baselineRatios[@]} -gt 0 ]]; then
    read -r m s l < <(spread "${baselineRatios[@]}")
    echo "ratio of the baseline to the faster peer: median $m, best $s, worst $l"
fi
[[ $failures -eq 0 ]]
