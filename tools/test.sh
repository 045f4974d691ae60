#!/usr/bin/env bash
# Builds everything and runs every test. Usage: tools/test.sh [build-folder] [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
ordner=${1:-build}
shift || true
cmake -S . -B "$ordner" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAVON_WERROR=ON "$@"
cmake --build "$ordner"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$ordner" --output-on-failure -j "$(nproc)"
