#!/usr/bin/env bash
# A coroutine that returns a member it keeps (`co_return m_cache;`,
# `co_return *m_value;`) hands the member itself to the promise, which moves
# from it: the next caller finds it empty. Such returns go through copyOf()
# (platform/base/copy_of.h). This lists any that do not, and fails on them.
set -euo pipefail
root=${1:?the source folder}
cd "$root"
found=$(grep -rnP --include='*.cpp' --include='*.h' '^(?!\s*//).*\bco_return\s+\*?m_\w+\s*;' \
  app core data features platform ui host tools || true)
if [[ -n $found ]]; then
  echo "coroutines returning a kept member without copyOf():" >&2
  echo "$found" >&2
  exit 1
fi
