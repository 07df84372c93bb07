#!/usr/bin/env bash
# Starts or stops the X servers of a display test fixture.
#   xvfb_fixture.sh start FILE DEPTH...  starts one Xvfb per depth on a free display at
#                                        1024x768xDEPTH (8 is PseudoColor) and writes a line
#                                        "DEPTH :N" per server to FILE, their PIDs to FILE.pid
#   xvfb_fixture.sh stop FILE            stops the servers by their PIDs, removes the files
set -euo pipefail

action=$1 file=$2
shift 2
stop() {
  if [ -f "$file.pid" ]; then
    while read -r pid; do
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -9 "$pid" 2>/dev/null || true
    done < "$file.pid"
  fi
  rm -f "$file" "$file.pid" "$file".*.log
}
case "$action" in
  start)
    stop
    : > "$file.pid"
    lines=()
    for depth in "$@"; do
      number=$(mktemp)
      options=(-screen 0 "1024x768x$depth" -nolisten tcp -noreset)
      [ "$depth" = 8 ] && options+=(-cc 3)
      # Detached, so the fixture test ends while the server runs; -displayfd picks a free display
      # and writes its number once the server accepts connections.
      setsid Xvfb -displayfd 3 "${options[@]}" 3>"$number" </dev/null >"$file.$depth.log" 2>&1 &
      pid=$!
      echo "$pid" >> "$file.pid"
      started=
      for _ in $(seq 200); do
        if grep -q '^[0-9]' "$number"; then started=$(head -n 1 "$number"); break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      rm -f "$number"
      if [ -z "$started" ]; then
        echo "xvfb_fixture.sh: Xvfb at depth $depth did not start; its log:" >&2
        cat "$file.$depth.log" >&2 || true
        stop
        exit 1
      fi
      lines+=("$depth :$started")
    done
    printf '%s\n' "${lines[@]}" > "$file"
    ;;
  stop) stop ;;
  *)
    echo "usage: xvfb_fixture.sh start FILE DEPTH... | stop FILE" >&2
    exit 2
    ;;
esac
