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
  "$build/app/mireostudio" --script examples/demo.ipt.mireo
  # The bundled example scene rendered headless; progress goes to stdout.
  case "$build" in
    /*) image="$build/demo/studio.png" ;;
    *) image="$(pwd)/$build/demo/studio.png" ;;
  esac
  mkdir -p "$(dirname "$image")"
  rm -f "$image"
  "$build/app/mireostudio" -console -load examples/studio.xml -samplelimit 64 -timelimit 120 -render \
    -message "SaveImage $image" || true
  if [[ -s "$image" ]]; then
    echo "demo: wrote the rendered example scene to $image"
    exit 0
  fi
  echo "demo: the example scene could not be rendered to an image (see the log above)" >&2
  exit 1
fi
# Until the program exists, the demo runs the core's unit tests.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
