#!/usr/bin/env bash
# Refreshes translations/sabelune_en.ts from the program's sources: every
# text written through tr() or QCoreApplication::translate() gets an entry,
# texts no longer in the sources are dropped, translations already written
# are kept. New entries are "unfinished" until their English is filled in.
#
#   tools/translations/update.sh          rewrite the catalogue in place
#   tools/translations/update.sh --check  fail (exit 1) when it is out of date
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
ts=$root/translations/sabelune_en.ts
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's folders, without the tests and their support: the words a
# test passes to Qt's own catalogues are not ours.
(cd "$root" && find app core data features platform ui -name '*.cpp' -o -name '*.h') |
  grep -v -e '_test\.cpp$' -e '/test_support/' | sort | sed "s|^|$root/|" >"$work/sources"

cp "$ts" "$work/sabelune_en.ts"
# Its own remarks on classes it cannot place are noise here; a real error
# still ends the run.
"$lupdate" -silent -no-obsolete -locations none -source-language ar -target-language en \
  "@$work/sources" -ts "$work/sabelune_en.ts" 2>"$work/log" || {
  cat "$work/log" >&2
  exit 1
}

if [[ ${1:-} == --check ]]; then
  if ! cmp -s "$ts" "$work/sabelune_en.ts"; then
    echo "translations/sabelune_en.ts is out of date with the sources; run tools/translations/update.sh" >&2
    diff -u "$ts" "$work/sabelune_en.ts" | head -40 >&2
    exit 1
  fi
  exit 0
fi
cp "$work/sabelune_en.ts" "$ts"
echo "unfinished entries: $(grep -c 'type="unfinished"' "$ts" || true)"
