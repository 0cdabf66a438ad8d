#!/usr/bin/env bash
# Builds the Python package as a wheel, installs it into a fresh virtual environment and runs the
# Python tests against the installed copy. Usage: python-test.sh WORK_DIR
# Debian's Python is used on purpose: its numpy, Pillow, pybind11 and pytest come from the same
# packages install-deps.sh installs, and nothing is fetched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/python-test}"
python=/usr/bin/python3

rm -rf "$work"
mkdir -p "$work"
"$python" -m venv --system-site-packages "$work/build-env"
KODRIN_PYTHON_BUILD_DIR="$work/cmake" "$work/build-env/bin/pip" wheel --quiet --no-build-isolation --no-deps \
  -w "$work/wheel" "$root"

# The wheel alone, in an environment that never saw the build.
"$python" -m venv --system-site-packages "$work/env"
"$work/env/bin/pip" install --quiet --no-index --no-deps "$work"/wheel/kodrin-*.whl
cd "$work"
"$work/env/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests"
