#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, so the
# layering of the libraries cannot drift. Run from anywhere: check-layers.sh [TREE].
set -u
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree" || exit 2

# Bottom to top. A library may include its own folder and the ones before it;
# the engine stands on nothing, the installer only on the platform.
order=(engine platform foundation gamewindow waitroom gamechannel session lobby)
declare -A allowed
allowed[engine]="engine"
allowed[setup]="platform setup"
# The waiting room's wire and model are widget-free: none of foundation's widgets.
allowed[waitroom]="engine platform waitroom"
# So is the session over it.
allowed[session]="engine platform waitroom session"
below=""
for lib in "${order[@]}"; do
  below="$below $lib"
  [ -z "${allowed[$lib]:-}" ] && allowed[$lib]="$below"
done
allowed[app]="${order[*]} setup app"

bad=0
for lib in "${!allowed[@]}"; do
  [ -d "$lib" ] || continue
  while IFS= read -r -d '' f; do
    while IFS= read -r line; do
      dir=${line#*\"}; dir=${dir%%/*}
      [ -d "$dir" ] || continue          # a header beside the file, or a system one
      case " ${allowed[$lib]} " in
        *" $dir "*) ;;
        *) echo "$f: includes $dir/, a layer above $lib: ${line}"; bad=1 ;;
      esac
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$f")
  done < <(find "$lib" \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ $bad = 0 ] && echo "layers: every include goes down"
exit $bad
