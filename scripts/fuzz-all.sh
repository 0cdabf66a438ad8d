#!/usr/bin/env bash
# Runs every fuzz target (fuzz/fuzz_*.cpp) for the given time, one after another, one job each,
# under ASan/UBSan (the fuzz preset). Each starts from its corpus in fuzz/corpus/<target>/; new
# inputs go to build/fuzz/corpus-new/<target>/ (merge the ones worth keeping with
# `<target> -merge=1 fuzz/corpus/<target> build/fuzz/corpus-new/<target>`), crashes to
# fuzz/artifacts/. Ends with one line per target and a non-zero status when any target failed.
#
#   scripts/fuzz-all.sh SECONDS [TARGET...]      e.g. scripts/fuzz-all.sh 600 fuzz_image_file
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz-all.sh SECONDS [TARGET...]}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}" || exit 2

mkdir -p fuzz/artifacts
summary=()
failed=0
for t in "${targets[@]}"; do
  corpus=fuzz/corpus/$t
  fresh=build/fuzz/corpus-new/$t
  mkdir -p "$corpus" "$fresh"
  log=build/fuzz/$t.log
  echo "== $t: $seconds s" >&2
  build/fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix=fuzz/artifacts/"$t"- "$fresh" "$corpus" >"$log" 2>&1
  status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    summary+=("$t: clean, ${execs:-?} executions, ${cov:-cov: ?}")
  else
    failed=1
    summary+=("$t: FAILED (status $status, see $log and fuzz/artifacts/)")
  fi
done
printf '%s\n' "${summary[@]}"
exit $failed
