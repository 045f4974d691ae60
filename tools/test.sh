#!/usr/bin/env bash
# Baut alles und führt jeden Test aus. Aufruf: tools/test.sh [Build-Ordner] [weitere CMake-Optionen]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
ordner=${1:-build}
shift || true
cmake -S . -B "$ordner" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAVON_WERROR=ON "$@"
cmake --build "$ordner"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$ordner" --output-on-failure -j "$(nproc)"
