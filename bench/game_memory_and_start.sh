#!/usr/bin/env bash
# The game's own start and resident memory, measured from outside on the real
# program (offscreen, silent), both sides in one run:
#   - start: from starting the process to the first paint of the game area
#     with a board in it (TOVIK_PAINT_MARK), a first start in a fresh run
#     directory and a second start in the same one, against the smallest Qt
#     window program (build/bench/smallest_window) to its first paint, and
#     against the game's window without the game (build/bench/
#     game_shaped_window: as many widgets, labels, menus and menu items, a
#     board drawn, no settings, database, sound or files), the start's lower
#     bound with every control kept;
#   - memory: VmRSS (steady, once the board is drawn and a moment has passed)
#     and VmHWM (peak, the opening included) of the game whose default
#     collection is a large file, against the same game with its own small
#     one, as multiples of the file's size.
# Medians of REPS runs (default 5). Sizes in MB: SIZES (default "50 500").
# The start's lines:
#   smallest Qt window  SECONDS
#   game-shaped window  SECONDS   (RATIO x the smallest)
#   game, first start   SECONDS   (RATIO x the smallest)   runs: ...
#   game, second start  SECONDS   (RATIO x the smallest, RATIO x the first)   runs: ...
# Usage: bench/game_memory_and_start.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
reps=${REPS:-5}
sizes=${SIZES-"50 500"}
game=$build/tovik
smallest=$build/bench/smallest_window
shaped=$build/bench/game_shaped_window
for p in "$game" "$smallest" "$shaped"; do [[ -x $p ]] || { echo "missing $p (build it first)" >&2; exit 1; }; done

work=$(mktemp -d "${TMPDIR:-/tmp}/tovik-start.XXXXXX")
pid=
cleanup() {
    [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

# run PROGRAM RUNDIR SETTLE: starts the program, waits for its "painted",
# waits SETTLE seconds more and sets secs (to the paint), hwm and rss (kB).
secs= hwm= rss=
run() {
    local prog=$1 home=$2 settle=$3 line= t0 t1
    rm -f "$work/fifo" && mkfifo "$work/fifo"
    t0=$EPOCHREALTIME
    TOVIK_HOME=$home TOVIK_PAINT_MARK=游戏区 "$prog" >"$work/fifo" 2>>"$work/stderr" &
    pid=$!
    exec 3<"$work/fifo"
    if ! read -r -t 300 -u 3 line || [[ $line != painted ]]; then
        echo "$prog did not paint (see $work/stderr)" >&2
        exit 1
    fi
    t1=$EPOCHREALTIME
    sleep "$settle"
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    exec 3<&-
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", b - a}')
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# A collection of about SIZE MB: a 9 x 10 level with title, author and a
# solution line, about 190 bytes, numbered (2.7 million levels in 500 MB).
make_collection() {
    awk -v mb="$1" 'BEGIN {
        board = "  #######\r\n###  @  #\r\n#  $ $  #\r\n# .#.## #\r\n# $ * $ #\r\n#  .#.  #\r\n##  $  ##\r\n #  .  #\r\n #######\r\n"
        for (n = 1; size < mb * 1000000; ++n) {
            level = board "Title: level " n "\r\nAuthor: someone\r\nSolution: uuLLddRRuuLLddRRuullddrruuLLddRRuuLLddRRuullddrr\r\n\r\n"
            printf "%s", level
            size += length(level)
        }
    }'
}

# Every run directory has had one start already, so that the default files,
# folders and database are there and both sides open their collection alike.
prepare() { mkdir -p "$1" && run "$game" "$1" 0; }

echo "== start to the first board drawn (seconds, median of $reps)"
: >"$work/first" && : >"$work/second" && : >"$work/qt" && : >"$work/shaped"
for ((r = 1; r <= reps; ++r)); do
    run "$smallest" "$work/qt-home" 0 && echo "$secs" >>"$work/qt"
    run "$shaped" "$work/qt-home" 0 && echo "$secs" >>"$work/shaped"
    rm -rf "$work/start" && mkdir -p "$work/start"
    run "$game" "$work/start" 0 && echo "$secs" >>"$work/first"
    run "$game" "$work/start" 0 && echo "$secs" >>"$work/second"
done
qt=$(median <"$work/qt")
shaped=$(median <"$work/shaped")
first=$(median <"$work/first")
second=$(median <"$work/second")
echo "smallest Qt window  $qt"
echo "game-shaped window  $shaped   ($(ratio "$shaped" "$qt")x)"
echo "game, first start   $first   ($(ratio "$first" "$qt")x)   runs: $(tr '\n' ' ' <"$work/first")"
echo "game, second start  $second   ($(ratio "$second" "$qt")x, $(ratio "$second" "$first")x the first)   runs: $(tr '\n' ' ' <"$work/second")"

prepare "$work/plain"
for mb in $sizes; do
    home=$work/big$mb
    mkdir -p "$home"
    make_collection "$mb" >"$home/qv.txz"
    bytes=$(stat -c %s "$home/qv.txz")
    prepare "$home"
    : >"$work/m"
    for ((r = 1; r <= reps; ++r)); do
        run "$game" "$work/plain" 0.5 && echo -n "$hwm $rss " >>"$work/m"
        run "$game" "$home" 0.5 && echo "$hwm $rss" >>"$work/m"
    done
    col() { awk -v c="$1" '{print $c}' "$work/m" | median; }
    hwm0=$(col 1) rss0=$(col 2) hwm1=$(col 3) rss1=$(col 4)
    kb=$(awk -v b="$bytes" 'BEGIN {print b / 1024}')
    echo "== ${mb} MB collection ($bytes bytes), resident kB, median of $reps"
    echo "game alone          steady $rss0   peak $hwm0"
    echo "game with it        steady $rss1   peak $hwm1"
    echo "above the game alone, as the file's size: steady $(awk -v a="$rss1" -v b="$rss0" -v k="$kb" 'BEGIN {printf "%.2f", (a - b) / k}')x   peak $(awk -v a="$hwm1" -v b="$hwm0" -v k="$kb" 'BEGIN {printf "%.2f", (a - b) / k}')x"
    rm -rf "$home"
done
