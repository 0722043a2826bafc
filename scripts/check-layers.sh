#!/usr/bin/env bash
# Lists every include that points from a layer to a layer above it, as
# "file:line: <layer> includes <higher layer>: <header>", and exits 1 if
# there is any. The order comes from scripts/layers.txt under the checked
# tree (default: this repository).
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root" 2>/dev/null || { echo "check-layers: no folder $root" >&2; exit 2; }
order=scripts/layers.txt
if [[ ! -r $order ]]; then
  echo "check-layers: no layer order in $root/$order" >&2
  exit 2
fi

folders=()
for folder in $(sed -e 's/#.*//' "$order"); do
  [[ -d $folder || -d tests/$folder ]] && folders+=("$folder")
done
((${#folders[@]})) || { echo "check-layers: no layer folders under $root" >&2; exit 2; }
scan=()
for folder in "${folders[@]}"; do
  [[ -d $folder ]] && scan+=("$folder")
  [[ -d tests/$folder ]] && scan+=("tests/$folder")
done

# grep gives file:line:text; awk maps both ends to their layer ranks.
{ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${scan[@]}" || true; } |
sort -t: -k1,1 -k2,2n |
awk -v layers="$(sed -e 's/#.*//' "$order" | tr -s ' \t\n' ' ')" '
  function rank(path,   best, n, i) {
    best = 0; n = 0
    for (i = 1; i <= count; i++)
      if (index(path, names[i] "/") == 1 && length(names[i]) > n) { best = i; n = length(names[i]) }
    return best
  }
  BEGIN { count = split(layers, names, " "); found = 0 }
  {
    split($0, parts, ":"); file = parts[1]; line = parts[2]
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
    owner = file; sub(/^tests\//, "", owner)
    from = rank(owner); to = rank(header)
    if (from && to > from) {
      printf "%s:%s: %s includes %s: %s\n", file, line, names[from], names[to], header
      found++
    }
  }
  END {
    if (found) { printf "check-layers: %d upward include(s)\n", found > "/dev/stderr"; exit 1 }
  }'
