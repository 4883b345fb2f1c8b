#!/usr/bin/env bash
# Installs what Sorvel needs, builds it (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVEL_BUILD_TESTS=OFF
cmake --build build/release
exec ./build/release/sorvel "$@"
