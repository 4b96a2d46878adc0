#!/bin/bash
# Checks one translation catalogue against the sources of its unit:
#   check-catalogue.sh LUPDATE CATALOGUE.ts SOURCE_DIR SCRATCH_DIR
# lupdate runs on a copy of the catalogue, as scripts/update-translations.sh
# does, and the test fails when lupdate warns (an id without its //% English
# text, for one), when the copy differs from the catalogue (a text was added,
# removed or reworded and the catalogue was not updated), or when a text has
# no finished translation.
set -u
lupdate=$1 catalogue=$2 sources=$3 scratch=$4
name=$(basename "$catalogue")
mkdir -p "$scratch"
copy=$scratch/$name
cp "$catalogue" "$copy"

status=0
output=$("$lupdate" -locations none "$sources"/*.cpp "$sources"/*.h -ts "$copy" 2>&1)
if grep -qi 'warning\|error' <<<"$output"; then
  echo "lupdate warns on $sources:"
  grep -i 'warning\|error' <<<"$output"
  status=1
fi
if ! diff -u "$catalogue" "$copy" >"$scratch/$name.diff"; then
  echo "$catalogue is not up to date with the texts in $sources;"
  echo "run scripts/update-translations.sh and translate what it marks unfinished:"
  cat "$scratch/$name.diff"
  status=1
fi
# Messages whose translation is missing, unfinished or left over.
unfinished=$(awk '/<message id=/ { match($0, /id="[^"]*"/); id = substr($0, RSTART + 4, RLENGTH - 5) }
  /<translation/ && (/type="/ || /<translation><\/translation>/ || /<translation *\/>/) { print id }' "$copy")
if [ -n "$unfinished" ]; then
  echo "$catalogue has texts without a finished translation:"
  echo "$unfinished"
  status=1
fi
messages=$(grep -c '<message id=' "$copy")
if [ "$messages" -eq 0 ]; then
  echo "$catalogue holds no texts"
  status=1
fi
[ $status -eq 0 ] && echo "$catalogue: $messages texts, all translated"
exit $status
