#!/usr/bin/env bash
# Runs every fuzz target (fuzz/fuzz_*.cpp) for the given time, one job each, under ASan/UBSan
# (the fuzz preset). Each starts from its corpus in fuzz/corpus/<target>/; new inputs go to
# build/fuzz/corpus-new/<target>/, crashes, timeouts and slow inputs to fuzz/artifacts/. Ends with
# one line per target (executions, coverage) and a non-zero status when any target failed.
#
#   scripts/fuzz-all.sh SECONDS [TARGET...]      e.g. scripts/fuzz-all.sh 600 fuzz_image_file
#
# FUZZ_PARALLEL=N runs N targets at once, each at the lowest priority (nice 19), so builds and
# tests on the same machine go first. A target at that priority on a busy machine can wait many
# seconds for the processor within one input: the per-input time limit (FUZZ_TIMEOUT, 30 s) is
# for hangs; replay a timeout or slow-input artifact alone before calling it slow.
#
# Keep the corpus modest when merging what is worth keeping, into a fresh directory:
#   build/fuzz/fuzz/<target> -merge=1 fresh/ fuzz/corpus/<target> build/fuzz/corpus-new/<target>
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz-all.sh SECONDS [TARGET...]}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
parallel=${FUZZ_PARALLEL:-1}
timeout=${FUZZ_TIMEOUT:-30}

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}" || exit 2

mkdir -p fuzz/artifacts build/fuzz/results
run() {
  local t=$1 corpus=fuzz/corpus/$1 fresh=build/fuzz/corpus-new/$1 log=build/fuzz/$1.log
  mkdir -p "$corpus" "$fresh"
  echo "== $t: $seconds s" >&2
  local priority=()
  [ "$parallel" -gt 1 ] && priority=(nice -n 19)
  "${priority[@]}" build/fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=fuzz/artifacts/"$t"- "$fresh" "$corpus" >"$log" 2>&1
  local status=$?
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "$t: clean, ${execs:-?} executions, ${cov:-cov: ?}" >build/fuzz/results/"$t"
  else
    echo "$t: FAILED (status $status, see $log and fuzz/artifacts/)" >build/fuzz/results/"$t"
  fi
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  rm -f build/fuzz/results/"$t"
  run "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  line=$(cat build/fuzz/results/"$t" 2>/dev/null || echo "$t: FAILED (no result)")
  echo "$line"
  [[ "$line" == *FAILED* ]] && failed=1
done
exit $failed
