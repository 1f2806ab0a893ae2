#!/usr/bin/env bash
# Runs every benchmark of a build (BUILD_DIR/bench/**/bench_*) and gathers
# their headline figures into one table: bench, figure, target, measured,
# verdict. Each bench prints its own output as it runs, plus one line per
# headline figure:
#
#   RESULT<TAB>figure<TAB>target<TAB>measured<TAB>verdict
#
# With --write FILE the table goes into FILE (Markdown) with the date, the
# machine and how to run it again; sections of FILE after those (notes of
# their own, "## ..." headings) are kept.
#
# --only REGEX runs only the benches whose name matches (an extended regular
# expression, e.g. 'virtualkit'). With --write and an existing FILE, only
# their rows are replaced (in place; a new figure goes after its bench's
# other rows), the rest of the table stays, and the "## Run" section gets a
# line saying when these were run.
#
# Exit status: 0 when every bench ran, 1 when one did not (it crashed, timed
# out, or failed without a figure over its target), 2 on a usage error. A
# figure over its target (OVER) is a result, not a failure.
#
# Environment: QT_QPA_PLATFORM (default offscreen), BENCH_TIMEOUT (seconds
# per bench, default 1200).

set -u

usage() {
    echo "usage: $0 [BUILD_DIR] [--only REGEX] [--write FILE]" >&2
    exit 2
}

build_dir=""
write_to=""
only=""
while [ $# -gt 0 ]; do
    case "$1" in
        --only)
            [ $# -ge 2 ] || usage
            only="$2"
            shift 2
            ;;
        --only=*)
            only="${1#--only=}"
            shift
            ;;
        --write)
            [ $# -ge 2 ] || usage
            write_to="$2"
            shift 2
            ;;
        --write=*)
            write_to="${1#--write=}"
            shift
            ;;
        -h|--help) usage ;;
        -*) usage ;;
        *)
            [ -z "$build_dir" ] || usage
            build_dir="$1"
            shift
            ;;
    esac
done
build_dir="${build_dir:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
timeout_s="${BENCH_TIMEOUT:-1200}"

if [ ! -d "$build_dir/bench" ]; then
    echo "$0: no benchmarks in $build_dir/bench (build first)" >&2
    exit 2
fi
mapfile -t benches < <(find "$build_dir/bench" -type f -name 'bench_*' -perm -u+x | sort |
    { if [ -n "$only" ]; then awk -v re="$only" '{ n = $0; sub(/.*\//, "", n) } n ~ re'; else cat; fi; })
if [ ${#benches[@]} -eq 0 ]; then
    echo "$0: no bench_* programs under $build_dir/bench${only:+ matching '$only'}" >&2
    exit 2
fi

# The machine as the run found it.
cores="$(nproc)"
cpu_model="$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n 1)"
cpu_model="${cpu_model:-unknown}"
load_at_start="$(cut -d ' ' -f 1-3 /proc/loadavg)"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rows="$work/rows.tsv" # bench, figure, target, measured, verdict
: > "$rows"
failed=0

for bench in "${benches[@]}"; do
    name="$(basename "$bench")"
    log="$work/$name.log"
    echo "== $name"
    timeout --kill-after=30 "$timeout_s" "$bench" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    grep -P '^RESULT\t' "$log" | cut -f 2- | sed "s/^/$name\t/" > "$work/$name.rows"
    figures=$(wc -l < "$work/$name.rows")
    over=$(awk -F '\t' '$5 == "OVER"' "$work/$name.rows" | wc -l)
    cat "$work/$name.rows" >> "$rows"
    # A bench that exits non-zero with a figure over its target has judged
    # its own figures; any other non-zero exit, or no figure at all, means
    # it did not run through.
    if [ "$status" -ne 0 ] && [ "$over" -eq 0 ] || [ "$figures" -eq 0 ]; then
        case "$status" in
            0) why="no RESULT line" ;;
            124|137) why="timed out after ${timeout_s} s" ;;
            *) why="exit status $status" ;;
        esac
        printf '%s\t(did not run through: %s)\t-\t-\tFAILED\n' "$name" "$why" >> "$rows"
        failed=1
    fi
done

# The table for a terminal, columns padded to their widest cell.
print_table() {
    awk -F '\t' '
        BEGIN { n = 0 }
        { for (i = 1; i <= 5; i++) { cell[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n++ }
        END {
            split("bench figure target measured verdict", head, " ")
            for (i = 1; i <= 5; i++) if (length(head[i]) > w[i]) w[i] = length(head[i])
            for (i = 1; i <= 5; i++) printf "%-*s%s", w[i], head[i], (i < 5 ? "  " : "\n")
            for (i = 1; i <= 5; i++) { dash = sprintf("%*s", w[i], ""); gsub(/ /, "-", dash); printf "%s%s", dash, (i < 5 ? "  " : "\n") }
            for (r = 0; r < n; r++) {
                for (i = 1; i < 5; i++) printf "%-*s  ", w[i], cell[r, i]
                printf "%s\n", cell[r, 5]
            }
        }' "$rows"
}

markdown_table() {
    echo "| bench | figure | target | measured | verdict |"
    echo "|---|---|---|---|---|"
    sed -e 's/|/\\|/g' -e 's/\t/ | /g' -e 's/^/| /' -e 's/$/ |/' "$rows"
}

echo
echo "Benchmarks of $build_dir, $started; $cores cores ($cpu_model), load average at start $load_at_start"
print_table

# The old file's own sections after the generated ones (not "Run" or
# "Reproduce"), kept as they are.
kept_sections() {
    [ -f "$1" ] || return 0
    awk '/^## / { keep = ($0 != "## Run" && $0 != "## Reproduce") } keep' "$1"
}

# Only the benches that ran: their rows replaced in the old table, in place.
update_rows() {
    local file="$1" ran
    ran="$(cut -f 1 "$rows" | sort -u | tr '\n' ' ')"
    markdown_table | tail -n +3 > "$work/new-rows.md"
    awk -v ran="$ran" -v newrows="$work/new-rows.md" -v when="$started" -v load="$load_at_start" '
        function bench(line,   f) { split(line, f, " [|] "); return substr(f[1], 3) }
        function flush(b) { if (b in pending) { printf "%s", pending[b]; delete pending[b] } }
        BEGIN {
            n = split(ran, list, " ")
            for (i = 1; i <= n; i++) if (list[i] != "") { ranset[list[i]] = 1; names = names (names ? ", " : "") "`" list[i] "`" }
            while ((getline line < newrows) > 0) pending[bench(line)] = pending[bench(line)] line "\n"
        }
        /^\| bench_/ {
            b = bench($0)
            if (b in ranset) { flush(b); intable = 1; next }
            intable = 1; print; next
        }
        intable && !/^\|/ { for (b in pending) flush(b); intable = 0 }
        /^- Refreshed alone: / && index($0, names ":") { next }
        { print }
        /^- Build: / { printf "- Refreshed alone: %s: %s, load average at start %s\n", names, when, load }
    ' "$file" > "$work/updated.md"
    cp "$work/updated.md" "$file"
}

if [ -n "$write_to" ] && [ -n "$only" ] && [ -f "$write_to" ]; then
    update_rows "$write_to"
    echo "rows updated in $write_to"
elif [ -n "$write_to" ]; then
    mkdir -p "$(dirname "$write_to")"
    kept_sections "$write_to" > "$work/kept.md"
    {
        echo "# Performance"
        echo
        echo "The headline figures of the benchmarks in \`bench/\`, gathered by"
        echo "\`tools/bench-report.sh\` from the \`RESULT\` lines each bench prints. A"
        echo "verdict of OVER is a figure above its target; \"-\" is a figure without one."
        echo "Timings on a shared or busy machine read high: compare the load average."
        echo
        markdown_table
        echo
        echo "## Run"
        echo
        echo "- Date: $started"
        echo "- Machine: $cores cores, $cpu_model"
        echo "- Load average at start (1, 5, 15 min): $load_at_start"
        echo "- Build: \`$build_dir\`${build_type:+ ($build_type)}, Qt platform \`$QT_QPA_PLATFORM\`"
        echo
        echo "## Reproduce"
        echo
        echo '```'
        echo "make bench"
        echo '```'
        echo
        echo "or, on a build folder of your own:"
        echo
        echo '```'
        echo "tools/bench-report.sh BUILD_DIR --write docs/PERFORMANCE.md"
        echo '```'
        echo
        echo "Each bench is a plain program (\`BUILD_DIR/bench/<area>/bench_*\`) and can be run"
        echo "alone; its own output explains how it measures. One group alone, its rows"
        echo "replaced in this file:"
        echo
        echo '```'
        echo "tools/bench-report.sh BUILD_DIR --only virtualkit --write docs/PERFORMANCE.md"
        echo '```'
        if [ -s "$work/kept.md" ]; then
            echo
            cat "$work/kept.md"
        fi
    } > "$write_to"
    echo "written to $write_to"
fi

if [ "$failed" -ne 0 ]; then
    echo "$0: a bench did not run through (see FAILED above)" >&2
    exit 1
fi
exit 0
