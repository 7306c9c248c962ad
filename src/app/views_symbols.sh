#!/bin/sh
# The program's code the views' module calls: its undefined symbols in the
# program's namespace (Qt and the runtimes provide the others).
#   views_symbols.sh list MODULE OUT    writes them as linker options that
#                                       make the program's link keep them
#   views_symbols.sh check MODULE PROGRAM
#                                       fails, naming them, when the program
#                                       does not export one
set -eu
needed() { nm -D --undefined-only "$1" | awk '$1 == "U" && $2 ~ /5noeda/ { print $2 }'; }
case "$1" in
  list)
    needed "$2" | sed 's/^/--undefined=/' >"$3.tmp"
    mv "$3.tmp" "$3"
    ;;
  check)
    exported=$(mktemp)
    trap 'rm -f "$exported"' EXIT
    nm -D --defined-only "$3" | awk '{ print $3 }' | sort -u >"$exported"
    missing=$(needed "$2" | sort -u | comm -23 - "$exported")
    if [ -n "$missing" ]; then
      echo "$3 does not export what $2 needs:" >&2
      echo "$missing" | c++filt >&2
      exit 1
    fi
    ;;
esac
