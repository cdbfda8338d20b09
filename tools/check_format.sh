#!/usr/bin/env bash
# Checks that C++ files are in the house format (.clang-format at the root).
#   tools/check_format.sh FILE...          the files named
#   tools/check_format.sh [--base COMMIT]  the C++ files changed since COMMIT
#                                          (by default the commit that
#                                          .ci/format-base holds)
# Shows what clang-format would change in each file that is not in the
# format and exits 1; exits 2 when it cannot check. It changes no file.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format="${CLANG_FORMAT:-clang-format}"
usage() {
  echo "usage: tools/check_format.sh [--base COMMIT | FILE...]" >&2
  exit 2
}

files=()
base=""
while (($# > 0)); do
  case "$1" in
    --base)
      (($# >= 2)) || usage
      base="$2"
      shift 2
      ;;
    -h | --help) usage ;;
    -*) usage ;;
    *)
      files+=("$1")
      shift
      ;;
  esac
done
if ((${#files[@]} > 0)) && [[ -n "$base" ]]; then usage; fi

if ((${#files[@]} == 0)); then
  if [[ -z "$base" ]]; then
    if [[ ! -f .ci/format-base ]]; then
      echo "check_format: no files named, no --base, and no .ci/format-base" >&2
      exit 2
    fi
    base="$(tr -d '[:space:]' < .ci/format-base)"
  fi
  if ! git rev-parse --verify --quiet "${base}^{commit}" > /dev/null; then
    echo "check_format: '$base' is not a commit" >&2
    exit 2
  fi
  # Changed since the base (committed or not) and new files not yet added;
  # deleted files are not there to check.
  mapfile -t files < <({
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' '*.hpp' '*.cc'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc'
  } | sort -u)
fi

if ! command -v "$clang_format" > /dev/null; then
  echo "check_format: $clang_format not found" >&2
  exit 2
fi

formatted="$(mktemp)"
trap 'rm -f "$formatted"' EXIT
status=0
for file in "${files[@]}"; do
  if [[ ! -f "$file" ]]; then
    echo "check_format: $file: no such file" >&2
    exit 2
  fi
  if ! "$clang_format" --style=file "$file" > "$formatted"; then
    echo "check_format: $clang_format failed on $file" >&2
    exit 2
  fi
  if ! diff -u --label "$file" --label "$file (formatted)" "$file" "$formatted"; then
    status=1
  fi
done
if ((status != 0)); then
  echo "check_format: not in the house format (see above); $("$clang_format" --version | head -n 1)" >&2
else
  echo "check_format: ${#files[@]} file(s) in the house format"
fi
exit "$status"
