#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR for SECONDS
# each, from its seed corpus in tests/fuzz/corpus/<target>/. New inputs go to
# BUILD_DIR/corpus/<target>/, a crashing input to BUILD_DIR/artifacts/.
# Fails when any target crashes (or breaks one of its checks).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-60}"

# Leaks wholly inside Qt are suppressed as in the sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/../sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

failed=()
summary=()
for bin in "$build"/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  target="${name#fuzz_}"
  work="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work" "$build/artifacts" "$build/logs"
  echo "== $name (${seconds}s)"
  "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" \
    "$work" "$here/corpus/$target" >"$log" 2>&1
  rc=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ $rc -ne 0 ]; then
    failed+=("$name")
    summary+=("$name: FAILED after ${runs:-?} runs (log $log)")
    tail -40 "$log"
  else
    summary+=("$name: ${runs:-?} runs, no crash")
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "Crashing inputs are in $build/artifacts/" >&2
  exit 1
fi
