#!/usr/bin/env bash
# Baut das Programm und startet es.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target programmordner  # das Programm mit seinen Daten daneben
exec build/bin/Tessavon
