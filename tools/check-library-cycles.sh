#!/usr/bin/env bash
# Fails when the project's libraries link each other in a cycle. Reads the
# configured build's target graph (CMake's graphviz output) and sorts it
# topologically; tsort names the members of any loop it finds.
#   tools/check-library-cycles.sh [build-dir]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The options file is read from the build directory: project libraries only,
# one graph, no per-target files.
cp "$here/CMakeGraphVizOptions.cmake" "$build/CMakeGraphVizOptions.cmake"
cmake --graphviz="$work/targets.dot" "$build" >/dev/null

# Lines look like:  "node3" [ label = "app_logging", shape = octagon ];
#                   "node3" -> "node7"  // app_logging -> platform_storage
awk '
  /^ *"node[0-9]+" *\[ *label *=/ {
    id = $1; gsub(/"/, "", id)
    if (match($0, /label *= *"[^"]*"/)) {
      l = substr($0, RSTART, RLENGTH); sub(/label *= *"/, "", l); sub(/"$/, "", l)
      name[id] = l
    }
    next
  }
  /^ *"node[0-9]+" *-> / {
    a = $1; b = $3; gsub(/"/, "", a); gsub(/"/, "", b)
    edges[++n] = a " " b
  }
  END {
    for (i = 1; i <= n; i++) {
      split(edges[i], e, " ")
      print name[e[1]], name[e[2]]
    }
  }' "$work/targets.dot" > "$work/edges"

if ! tsort "$work/edges" > /dev/null 2> "$work/loops"; then
  echo "Library cycle among the project's targets:" >&2
  grep -v "input contains a loop" "$work/loops" | sed 's/^tsort: /  /' >&2
  exit 1
fi
echo "Library graph: $(wc -l < "$work/edges") links, no cycle."
