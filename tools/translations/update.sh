#!/usr/bin/env bash
# Refreshes translations/sabelune_en.ts from the program's sources: every
# text written through tr() or QCoreApplication::translate() gets an entry,
# texts no longer in the sources are dropped, translations already written
# are kept. New entries are "unfinished" until their English is filled in.
# translations/sabelune_ar.ts, the source language's own catalogue, holds
# only the counted phrases (tr("…%n…", nullptr, n)): their six Arabic forms
# are written there.
#
#   tools/translations/update.sh          rewrite the catalogues in place
#   tools/translations/update.sh --check  fail (exit 1) when either is out of date
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's folders, without the tests and their support: the words a
# test passes to Qt's own catalogues are not ours.
(cd "$root" && find app core data features platform ui -name '*.cpp' -o -name '*.h') |
  grep -v -e '_test\.cpp$' -e '/test_support/' | sort | sed "s|^|$root/|" >"$work/sources"

# Its own remarks on classes it cannot place are noise here; a real error
# still ends the run.
refresh() { # language, extra lupdate options…
  local language=$1
  shift
  cp "$root/translations/sabelune_$language.ts" "$work/sabelune_$language.ts"
  "$lupdate" -silent -no-obsolete -locations none -source-language ar -target-language "$language" "$@" \
    "@$work/sources" -ts "$work/sabelune_$language.ts" 2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
  }
}
refresh en
refresh ar -pluralonly

if [[ ${1:-} == --check ]]; then
  stale=0
  for language in en ar; do
    if ! cmp -s "$root/translations/sabelune_$language.ts" "$work/sabelune_$language.ts"; then
      echo "translations/sabelune_$language.ts is out of date with the sources; run tools/translations/update.sh" >&2
      diff -u "$root/translations/sabelune_$language.ts" "$work/sabelune_$language.ts" | head -40 >&2
      stale=1
    fi
  done
  exit $stale
fi
for language in en ar; do
  cp "$work/sabelune_$language.ts" "$root/translations/sabelune_$language.ts"
  echo "$language: unfinished entries: $(grep -c 'type="unfinished"' "$root/translations/sabelune_$language.ts" || true)"
done
