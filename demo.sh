#!/usr/bin/env bash
# Installs dependencies, builds the project and runs its main job on the
# bundled example.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=${MIREO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

if [[ -x "$build/app/mireostudio" ]]; then
  exec "$build/app/mireostudio" --script examples/demo.ipt.mireo
fi
# Until the program exists, the demo runs the core's unit tests.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
