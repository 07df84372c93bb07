#!/usr/bin/env bash
# Every test of a build, as CTest lists them under a caller's DISPLAY, runs with that variable
# unset: the tests that open windows name X servers of their own, the others run display-less.
# Usage: tests_without_display_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
DISPLAY=:1 ctest --test-dir "$build" --show-only=json-v1 > "$listing"
python3 - "$listing" <<'PY'
import json, sys
tests = json.load(open(sys.argv[1]))["tests"]
kept = []
for test in tests:
    # A program not built yet stands as one placeholder test.
    if test["name"].endswith("_NOT_BUILT"):
        continue
    changes = [value for p in test.get("properties", []) if p["name"] == "ENVIRONMENT_MODIFICATION"
               for value in (p["value"] if isinstance(p["value"], list) else [p["value"]])]
    if "DISPLAY=unset:" not in changes:
        kept.append(test["name"])
print(f"tests_without_display_test: {len(tests)} tests listed, {len(kept)} keep the caller's display")
for name in kept[:40]:
    print("  " + name)
sys.exit(1 if kept or not tests else 0)
PY
