#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded time, all at once: scripts/fuzz.sh [seconds-per-target, default 60].
# Corpora and findings go to a scratch folder ($ZORV_FUZZ_WORK, kept; else a new temporary one,
# removed when nothing was found), seeded from fuzz/seeds and the end-to-end key scripts. Exits 1
# when a target found something; the input that broke it is kept there as crash-*, timeout-* or
# oom-*.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_ensure_packages "${zorv_fuzz_packages[@]}"

seconds="${1:-60}"
work="${ZORV_FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/zorv-fuzz-work-XXXXXX")}"
targets=(number_field_fuzz shape_file_fuzz file_name_fuzz line_input_fuzz key_script_fuzz whole_run_fuzz obj_reader_fuzz)

# The whole runs' scratch folders: in memory where there is room, always removed at the end.
scratch="$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/zorv-fuzz-scratch-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ZORV_FUZZ_SCRATCH="$scratch"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets -j "${ZORV_JOBS:-$(nproc)}" >/dev/null
bin=build/fuzz/fuzz

# Seeds: small files for the readers, key scripts for the key targets.
for t in "${targets[@]}"; do mkdir -p "$work/corpus/$t" "$work/findings/$t"; done
cp fuzz/seeds/shape_file/* "$work/corpus/shape_file_fuzz/"
cp fuzz/seeds/shape_file/* "$work/corpus/number_field_fuzz/"
cp fuzz/seeds/file_name/* "$work/corpus/file_name_fuzz/"
cp fuzz/seeds/obj/* "$work/corpus/obj_reader_fuzz/"
n=0
for keys in tests/e2e/cases/*/*.keys fuzz/seeds/whole_run/*.keys; do
  n=$((n + 1))
  cp "$keys" "$work/corpus/key_script_fuzz/seed-$n.keys"
  # Memory, disk with the worked example, memory with it, disk with every special entry.
  for setup in 0 3 2 31; do
    "$bin/key_seed" "$setup" <"$keys" >"$work/corpus/whole_run_fuzz/seed-$n-$setup" 2>/dev/null || true
  done
  "$bin/key_seed" 0 <"$keys" >"$work/corpus/line_input_fuzz/seed-$n" 2>/dev/null || true
done

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each in $work"
pids=()
for t in "${targets[@]}"; do
  # Models may grow to 1 MiB: past the point list's 499 entries and the reader's 64 KiB buffer.
  extra=()
  [ "$t" = obj_reader_fuzz ] && extra=(-max_len=1048576)
  "$bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${extra[@]}" \
    -artifact_prefix="$work/findings/$t/" "$work/corpus/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then verdict=ok; else verdict=FOUND; failed=1; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  files=$(find "$work/corpus/$t" -type f | wc -l)
  printf '%-18s %-5s %10s execs  %6s corpus files\n' "$t" "$verdict" "${execs:-?}" "$files"
  if [ "$verdict" = FOUND ]; then
    grep -E 'ERROR|broken promise|runtime error|SUMMARY' "$work/$t.log" | head -5 || true
    ls "$work/findings/$t" || true
  fi
done
if [ "$failed" = 0 ]; then
  [ -n "${ZORV_FUZZ_WORK:-}" ] || rm -rf "$work"
else
  echo "fuzz: a target found something; its input is kept in $work/findings" >&2
  exit 1
fi
