#!/bin/sh
# Every C++ source of the checkout (tracked, or new and not ignored) is formatted by the project's .clang-format.
# Without git or clang-format the check cannot run and says so (exit 77: skipped); outside a git checkout, or with
# no sources listed, it has nothing to check and fails.
cd "$(dirname "$0")/../.." || exit 1
for tool in git clang-format; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
list=$(mktemp) || exit 1
trap 'rm -f "$list"' EXIT
git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' >"$list" || { echo "FAIL: not a git checkout: $(pwd)"; exit 1; }
count=$(tr -cd '\0' <"$list" | wc -c)
[ "$count" -gt 0 ] || { echo "FAIL: git listed no C++ sources in $(pwd)"; exit 1; }
xargs -0 clang-format --dry-run -Werror <"$list" || exit 1
echo "ok: $count sources formatted"
