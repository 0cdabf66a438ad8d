#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (.clang-format), and
# lists the files. `scripts/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--fix" ]]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 -P4 -n64 clang-format -i
  exit 0
fi
# clang-format reports each difference as "FILE:LINE:COL: error: code should be clang-formatted".
unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P4 -n64 clang-format --dry-run --Werror 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u || true)
if [[ -n "$unformatted" ]]; then
  echo "not formatted with clang-format (run scripts/check-format.sh --fix):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "every C++ file is formatted"
