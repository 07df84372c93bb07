#!/usr/bin/env bash
# Every test that runs a GoogleTest program of a build, as CTest lists it, has every variable and
# property the build gave to that program's tests (each value of the file lumo_discover_tests
# writes): the environment of the sanitizers, of the threads and of the X servers reaches each test.
# Usage: tests_properties_test.sh BUILD_FOLDER PROPERTIES_FILE
set -euo pipefail
build=$1
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
ctest --test-dir "$build" --show-only=json-v1 > "$listing"
python3 - "$listing" "$2" <<'PY'
import collections, json, os, sys
tests = json.load(open(sys.argv[1]))["tests"]
given = collections.defaultdict(list)
for line in open(sys.argv[2]):
    program, name, value = line.rstrip("\n").split("\t")
    given[program].append((name, value))
if not given:
    sys.exit("tests_properties_test: no program's properties recorded")

def values(test, name):
    found = [p["value"] for p in test.get("properties", []) if p["name"] == name]
    return [str(v) for value in found for v in (value if isinstance(value, list) else [value])]

checked = collections.Counter()
not_built = set()
missing = []
for test in tests:
    command = test.get("command") or [""]
    program = os.path.basename(command[0])
    if test["name"].endswith("_NOT_BUILT"):
        not_built.add(test["name"][:-len("_NOT_BUILT")])
        continue
    if program not in given:
        continue
    checked[program] += 1
    for name, value in given[program]:
        if value not in values(test, name):
            missing.append(f"{test['name']} ({program}): {name} {value}")
# A program whose tests are all missing from the listing would pass unseen.
unlisted = sorted(set(given) - set(checked) - not_built)
print(f"tests_properties_test: {sum(checked.values())} tests of {len(checked)} programs checked, "
      f"{len(not_built)} programs not built, {len(missing)} values missing")
for entry in missing[:40]:
    print("  missing: " + entry)
for program in unlisted:
    print("  no test listed for " + program)
sys.exit(1 if missing or unlisted or not checked else 0)
PY
