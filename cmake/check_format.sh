#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ source of
# the tree: the layout is the tool's, so diffs carry only what was meant.
# Usage: check_format.sh SOURCE_DIR [CLANG_FORMAT]
set -euo pipefail
root=$1
tool=${2:-clang-format}
cd "$root"
if ! command -v "$tool" >/dev/null; then
  echo "$tool not found (build.sh installs Debian's clang-format)" >&2
  exit 1
fi
list=$(mktemp)
trap 'rm -f "$list"' EXIT
dirs=()
for d in app bench cmake core data features host platform testing tools ui; do
  [[ -d $d ]] && dirs+=("$d")
done
{ find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f; echo pch.h; } | sort > "$list"
bad=$(xargs -P "$(nproc)" -n 40 "$tool" --dry-run --Werror < "$list" 2>&1 | grep -oE '^[^:]+\.(cpp|h)' | sort -u || true)
if [[ -n $bad ]]; then
  echo "clang-format would change these files (run: clang-format -i FILE):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(wc -l < "$list") files formatted as .clang-format says"
