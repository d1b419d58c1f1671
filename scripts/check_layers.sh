#!/bin/bash
# The floors of src/, lowest first: a file may include from its own folder
# and from the floors below it, never from a floor above nor from another
# folder on its own floor. This list is the one statement of the order;
# CMakeLists.txt links the libraries the same way and the README's layout
# section describes each folder.
#
#   scripts/check_layers.sh SOURCE_DIR
#
# Every file under SOURCE_DIR/src is checked, unit tests included (they may
# also include the test support under tests/). Exit status 0 when every
# include keeps to the order; 1 otherwise, each wrong include named.
set -u
floors=(
  "platform"
  "model documents"
  "compiler"
  "decompiler import"
  "present run"
  "inspect"
  "serve lsp"
  "commands"
  "app"
)
root=${1:?source folder}
declare -A floor_of
for i in "${!floors[@]}"; do
  for folder in ${floors[$i]}; do floor_of[$folder]=$i; done
done
for folder in "$root"/src/*/; do
  folder=$(basename "$folder")
  if [ -z "${floor_of[$folder]+set}" ]; then
    echo "src/$folder: not on any floor; add it to scripts/check_layers.sh"
    exit 1
  fi
done
wrong=0
while IFS=: read -r file line text; do
  own=${file#"$root"/src/}
  own=${own%%/*}
  included=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<<"$text")
  [ -n "$included" ] || continue
  [ -n "${floor_of[$included]+set}" ] || continue
  [ "$included" = "$own" ] && continue
  if [ "${floor_of[$included]}" -ge "${floor_of[$own]}" ]; then
    echo "${file#"$root"/}:$line: $own includes $included, which is not on a floor below it"
    wrong=$((wrong + 1))
  fi
done < <(grep -rn --include='*.h' --include='*.cc' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/src")
if [ "$wrong" -gt 0 ]; then
  echo "$wrong includes break the floor order"
  exit 1
fi
