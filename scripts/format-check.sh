#!/usr/bin/env bash
# Fails when a C++ file of the project is off the style of .clang-format, and names each one. Every .h and .cpp that
# git tracks is the project's own (no third-party code is copied in).
#   scripts/format-check.sh          check every file
#   scripts/format-check.sh FILE...  check these files only
# Fix a file with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
fi

# One clang-format for all files; it names each file off the style in its errors ("FILE:LINE:COL: error: ...").
status=0
output="$(printf '%s\0' "${files[@]}" | xargs -0 clang-format --dry-run --Werror 2>&1)" || status=$?
mapfile -t off < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$output" | sort -u)
if ((${#off[@]})); then
  echo "off the project's clang-format style (fix with clang-format -i FILE):" >&2
  printf '  %s\n' "${off[@]}" >&2
  exit 1
fi
if ((status != 0)); then
  echo "clang-format failed:" >&2
  echo "$output" >&2
  exit 1
fi
echo "format: ${#files[@]} files on the project's clang-format style"
