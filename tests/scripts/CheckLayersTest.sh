#!/usr/bin/env bash
# The layer check on two small trees: one whose includes all point down
# (must pass, silently) and one with upward includes in a source and a test
# (must fail, naming each as file:line with both layers).
set -u
script=$1
fixtures=$(dirname "$0")/layers
failed=0

out=$("$script" "$fixtures/clean" 2>&1); rc=$?
if [[ $rc -ne 0 || -n $out ]]; then
  echo "clean tree: expected exit 0 and no output, got $rc: $out"; failed=1
fi

out=$("$script" "$fixtures/upward" 2>/dev/null); rc=$?
expected="base/Value.h:4: base includes middle/part: middle/part/Shape.h
tests/base/ValueTest.cpp:2: base includes top: top/Scene.h"
if [[ $rc -ne 1 || $out != "$expected" ]]; then
  echo "upward tree: expected exit 1 and"; echo "$expected"; echo "got $rc:"; echo "$out"; failed=1
fi

out=$("$script" "$fixtures/no-such-tree" 2>&1); rc=$?
if [[ $rc -ne 2 ]]; then
  echo "missing tree: expected exit 2, got $rc: $out"; failed=1
fi
exit $failed
