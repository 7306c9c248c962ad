#!/usr/bin/env bash
# Fails when a layer of the core includes a platform library's header or a
# header of a layer above it, or when a source file is out of format. The
# layers, lowest first: runtime < model < alerts < store < tracking.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
layers=(runtime model alerts store tracking)
platformHeaders='<(Q[A-Za-z]|Qt[A-Za-z]*/|xcb/|X11/|wayland-|dbus/|sqlite3\.h|curl/)'

for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  below=$(IFS='|'; echo "${layers[*]:0:i+1}")
  while IFS= read -r line; do
    echo "layering: src/$layer may include only ${below//|/, }: $line"
    status=1
  done < <(grep -rnE '^\s*#\s*include\s*"' "src/$layer" --include='*.h' --include='*.cpp' |
    grep -vE "#\s*include\s*\"($below)/" || true)
  while IFS= read -r line; do
    echo "layering: src/$layer includes a platform library: $line"
    status=1
  done < <(grep -rnE "^\s*#\s*include\s*$platformHeaders" "src/$layer" \
    --include='*.h' --include='*.cpp' || true)
done

# A workspace adapter for one desktop stands beside the others: the GNOME one
# uses the core, the desktop entries and its own files, never X11 or Wayland.
while IFS= read -r line; do
  echo "layering: src/platform/gnome may include only the core, platform/desktop and itself: $line"
  status=1
done < <(grep -rnE '^\s*#\s*include\s*"' src/platform/gnome --include='*.h' --include='*.cpp' |
  grep -vE '#\s*include\s*"(runtime|model|alerts|store|tracking|platform/desktop|platform/gnome)/' |
  true)
while IFS= read -r line; do
  echo "layering: src/platform/gnome includes a window system's header: $line"
  status=1
done < <(grep -rnE '^\s*#\s*include\s*<(xcb/|X11/|wayland-)' src/platform/gnome || true)

mapfile -t sources < <(find src tests bench fuzz -name '*.h' -o -name '*.cpp' | sort)
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "format: the files above differ from clang-format's; run clang-format -i on them"
  status=1
fi
exit $status
