#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it.
# --fix rewrites the files instead. The formatter's version is pinned because
# versions format the same file differently.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-19
command -v "$formatter" >/dev/null || { echo "check-format.sh: $formatter is missing; scripts/setup.sh installs it" >&2; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    "$formatter" -i "${files[@]}"
    exit 0
fi

if ! "$formatter" --dry-run --Werror "${files[@]}"; then
    echo "check-format.sh: the files above are not formatted; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
