#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The static checks: clang-format (the project's .clang-format) over the C++
# sources and shellcheck (.shellcheckrc) over every shell script, failing on
# any finding. Checks the files git tracks, or every file outside build
# folders where the tree is not a git checkout. Prints one line per check.
set -euo pipefail
cd "$(dirname "$0")/.."

# NUL-separated paths of the tree's files.
tree_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -path ./.git -prune -o -type f -printf '%P\0'
  fi
}

# A shell script: named *.sh, or starting with a shell's #! line.
is_shell_script() {
  case $1 in
    *.sh) return 0 ;;
  esac
  head -n1 -- "$1" 2>/dev/null | grep -Eq '^#!.*(/|env )(ba|da)?sh( |$)'
}

cpp=() shell=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue # deleted but still tracked
  case $file in
    *.cpp | *.h) cpp+=("$file") ;;
    *) ! is_shell_script "$file" || shell+=("$file") ;;
  esac
done < <(tree_files)

status=0
for tool in clang-format shellcheck; do
  command -v "$tool" >/dev/null || { echo "static checks: $tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
if clang-format --dry-run --Werror "${cpp[@]}"; then
  echo "clang-format: ${#cpp[@]} C++ files formatted"
else
  echo "clang-format: findings above (clang-format -i FILE mends them)"
  status=1
fi
if shellcheck "${shell[@]}"; then
  echo "shellcheck: ${#shell[@]} shell scripts clean"
else
  echo "shellcheck: findings above"
  status=1
fi
exit "$status"
