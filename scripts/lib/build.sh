# Builds for scripts/test and scripts/run (sourced by both): how many compile jobs fit the machine,
# a build that, when it fails, shows the compiler's errors instead of the end of its log, and room
# on the disk for the next build.

# A sanitizer compile of the largest units peaks near 2 GB resident: jobs = min(cores, available
# memory / 2 GB), at least 1. CMAKE_BUILD_PARALLEL_LEVEL, when set, is the count to use.
build_jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    case $CMAKE_BUILD_PARALLEL_LEVEL in
      *[!0-9]* | 0*) echo "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number from 1 up, not '$CMAKE_BUILD_PARALLEL_LEVEL'" >&2
        return 1 ;;
    esac
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  jobs_for "$(nproc)" "$(awk '$1 == "MemAvailable:" { print $2; exit }' /proc/meminfo 2>/dev/null)"
}

# Jobs for CORES cores and AVAILABLE kilobytes of available memory.
jobs_for() {
  local cores=$1 by_memory=$(( ${2:-0} / (2 * 1024 * 1024) ))
  local jobs=$(( by_memory < cores ? by_memory : cores ))
  echo $(( jobs < 1 ? 1 : jobs ))
}

# The compiler's own error lines of a failed build log, each with the file it names: a line that
# names none (the compiler killed, a linker error) gets the source or target of the failed step.
# A killed compiler adds the out-of-memory hint, a full disk its own. Sources named from a build
# folder inside the project (../../lumo/...) are shown from the project's top (lumo/...).
build_errors() {
  awk '
    /^FAILED: / { target = substr($0, 9); source = ""; next }
    target != "" && source == "" && / -c / {
      n = split($0, words, " ")
      for (i = 1; i < n; ++i) if (words[i] == "-c") source = words[i + 1]
    }
    /(^|[^[:alnum:]_-])(fatal )?error:|^CMake Error|undefined reference to/ {
      line = $0
      sub(/^(\.\.\/)+/, "", line)
      where = source != "" ? source : target
      sub(/^(\.\.\/)+/, "", where)
      if (line !~ /^[^ :]+:([0-9]|\()/ && where != "") line = where ": " line
      if (!(line in seen)) { seen[line] = 1; if (++shown <= 60) print "  " line }
    }
    /Killed signal terminated program|internal compiler error: Killed/ { killed = 1 }
    /No space left on device/ { full = 1 }
    END {
      if (shown > 60) printf "  ... and %d more error lines in the log\n", shown - 60
      if (killed) print "  the compiler was killed: probably out of memory; retry with CMAKE_BUILD_PARALLEL_LEVEL=2"
      if (full) print "  the disk is full: free some space (df -h shows where) and build again"
      if (!shown && !killed) exit 1
    }' "$1"
}

# Runs `cmake --build DIR ARGS...` into LOG. On failure prints, with the name of the calling script,
# the compiler's errors (or the end of the log when it holds none) and the log's path, and fails.
build_logged() {
  local who=$1 log=$2
  shift 2
  if cmake --build "$@" > "$log" 2>&1; then return 0; fi
  echo "$who: the build failed; the compiler said:" >&2
  if ! build_errors "$log" >&2; then
    echo "  (no error line in the log; its end:)" >&2
    tail -n 20 "$log" | sed 's/^/  /' >&2
  fi
  echo "$who: the whole build log: $log" >&2
  return 1
}

# Before the first build of DIR (nothing built there yet): says that it builds, its steps and about
# how long they take with JOBS jobs, at SECONDS of one core per step (measured here without the
# compiler cache, which makes a rebuild of the same sources much shorter).
first_build_notice() {
  local who=$1 dir=$2 jobs=$3 seconds=$4
  shift 4
  [ -f "$dir/.ninja_log" ] && return 0
  # Every command of the targets (a dry run would stop at the configure's own check of its globs).
  local steps
  steps=$(ninja -C "$dir" -t commands "$@" 2>/dev/null | wc -l)
  [ "$steps" -gt 0 ] || return 0
  local minutes=$(( (steps * seconds + jobs * 60 - 1) / (jobs * 60) ))
  echo "$who: first build in $dir: $steps steps, about $minutes min with $jobs jobs" \
    "(less when the compiler cache already holds them)"
}

# Megabytes free on the disk of the current folder (the project's, where the builds go).
free_mb() { df -Pk . | awk 'NR == 2 { print int($4 / 1024) }'; }

# Before a build that takes about NEED megabytes: while less is free, removes DIRS in order (the
# folders of builds that have passed, which nothing after needs), each with a line naming the
# caller WHO. Still short then, says so before the build fails on it.
make_room() {
  local who=$1 need=$2 dir
  shift 2
  for dir in "$@"; do
    [ "$(free_mb)" -ge "$need" ] && return 0
    [ -d "$dir" ] || continue
    echo "$who: $(free_mb) MB free, the next build takes about $need MB: removing $dir (its tests passed)"
    rm -rf "$dir"
  done
  [ "$(free_mb)" -ge "$need" ] || echo "$who: only $(free_mb) MB free on the disk of $PWD; the next build takes about $need MB" >&2
}
