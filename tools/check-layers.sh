#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or a
# widget-free one a header of the desktop's, so the layering of the libraries
# cannot drift. Run from anywhere: check-layers.sh [TREE].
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
# The widget-free folders include no Qt module of the desktop by its folder
# (<QtWidgets/QMessageBox> resolves through Qt's base include folder) and none of
# platform's widget parts. They are the folders of the libraries and tests that
# CMakeLists.txt and tests/CMakeLists.txt build CORE_ONLY, and the test servers;
# platform's core is the list BAX_PLATFORM_CORE in CMakeLists.txt, every other
# platform file is a widget part.
widgetfree=(tests/servers)
while read -r name; do
  [ "$name" = platform ] || widgetfree+=("$name")
done < <(sed -nE 's/^[[:space:]]*bax_library\(([a-z]+)[[:space:]].*\<CORE_ONLY\>.*/\1/p' CMakeLists.txt)
while read -r name; do
  widgetfree+=("tests/$name")
done < <(sed -nE 's/^[[:space:]]*bax_tests\(([a-z]+)[[:space:]]+CORE_ONLY\>.*/\1/p' tests/CMakeLists.txt | sort -u)
core_parts=$(awk '/^set\(BAX_PLATFORM_CORE/ { on = 1; sub(/^set\(BAX_PLATFORM_CORE/, "") }
  on { line = $0; sub(/#.*/, "", line); end = sub(/\).*/, "", line); printf "%s ", line; if (end) exit }' CMakeLists.txt)
core_parts=$(echo $core_parts)
if [ -z "$core_parts" ]; then
  echo "CMakeLists.txt: no list BAX_PLATFORM_CORE"
  exit 2
fi
widget_modules='Qt(Gui|Widgets|PrintSupport|OpenGL|OpenGLWidgets|Multimedia|MultimediaWidgets|Svg|SvgWidgets|Quick|QuickWidgets)'
files=()
for d in "${widgetfree[@]}"; do
  [ -d "$d" ] && while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$d" \( -name '*.h' -o -name '*.cpp' \) -print0)
done
for p in $core_parts; do
  for f in "platform/$p.h" "platform/$p.cpp"; do [ -f "$f" ] && files+=("$f"); done
done
for f in "${files[@]}"; do
  while IFS= read -r line; do
    echo "$f: includes a Qt desktop module in a widget-free folder: ${line}"; bad=1
  done < <(grep -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$widget_modules/" "$f")
  while IFS= read -r line; do
    part=${line#*\"platform/}; part=${part%%.h\"*}
    case " $core_parts " in
      *" $part "*) ;;
      *) echo "$f: includes platform's widget part $part in a widget-free folder: ${line}"; bad=1 ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"platform/[a-z_]+\.h"' "$f")
done

[ $bad = 0 ] && echo "layers: every include goes down, and the widget-free folders include no widgets"
exit $bad
