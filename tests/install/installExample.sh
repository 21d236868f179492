#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what landed there, then
# builds the embedding example exactly as the README writes it against the
# installed library through pkg-config, and runs it on the intro's song.
#   installExample.sh SOURCE_DIR BUILD_DIR CXX PKG_CONFIG [EXTRA_FLAG...]
# EXTRA_FLAGs go to the compiler as well (a sanitizer build's own flags).
set -euo pipefail
sourceDir=$1 buildDir=$2 cxx=$3 pkgConfig=$4
shift 4
extraFlags=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$buildDir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# The programs, the intro's manual page and every page the project has, the
# licences, the headers, the library and its pkg-config file.
for program in zymbrantic-intro xmrender xmplay intro-frames; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for page in "$sourceDir"/docs/man/*.1; do
    installed=$prefix/share/man/man1/$(basename "$page")
    cmp -s "$page" "$installed" || fail "$(basename "$page") is not installed in share/man/man1"
    [ -x "$prefix/bin/$(basename "$page" .1)" ] || fail "$(basename "$page") names no installed program"
    warnings=$(groff -man -ww -z "$installed" 2>&1) || fail "groff cannot format $(basename "$page")"
    [ -z "$warnings" ] || fail "$(basename "$page") does not format cleanly: $warnings"
done
[ -f "$prefix/share/man/man1/zymbrantic-intro.1" ] || fail "the intro has no manual page"
for licence in LICENSE LICENSE-DejaVu.txt; do
    [ -s "$prefix/share/doc/zymbrantic-intro/$licence" ] || fail "$licence is not in share/doc/zymbrantic-intro"
done
for header in replayer.h version.h; do
    [ -f "$prefix/include/zym/$header" ] || fail "include/zym/$header is not installed"
done
library=$(find "$prefix" -name libzym.a)
pcFile=$(find "$prefix" -name zym.pc)
[ -n "$library" ] || fail "libzym.a is not installed"
[ -n "$pcFile" ] || fail "zym.pc is not installed"
if nm -C "$library" | grep -q 'embeddedModule\|installMemorySource()'; then
    fail "the installed library holds the intro's own song"
fi

# The first C++ block of the README's embedding section, byte for byte.
awk '/^## Embedding the replayer/ { section = 1; next }
     section && /^## / { exit }
     section && code && /^```/ { exit }
     code { print }
     section && /^```cpp/ { code = 1 }' "$sourceDir/README.md" >"$work/example.cpp"
[ -s "$work/example.cpp" ] || fail "no C++ example in the README's embedding section"

export PKG_CONFIG_PATH="$(dirname "$pcFile")"
read -r -a packageFlags <<<"$("$pkgConfig" --cflags --libs zym)"
"$cxx" -std=c++17 -Wall -Wextra -Werror "${extraFlags[@]}" -o "$work/example" "$work/example.cpp" \
    "${packageFlags[@]}" || fail "the README example does not build with pkg-config"

output=$("$work/example" "$sourceDir/assets/zymbrantic.xm") || fail "the README example failed: $output"
echo "$output"
pattern='^([0-9]+\.[0-9]{2}) s, ([0-9]+) orders, peak ([0-9]\.[0-9]{3}), then order [0-9]+ row [0-9]+$'
[[ $output =~ $pattern ]] || fail "unexpected output from the README example"
awk -v s="${BASH_REMATCH[1]}" -v o="${BASH_REMATCH[2]}" -v p="${BASH_REMATCH[3]}" \
    'BEGIN { exit !(s > 10 && o > 0 && p > 0.1 && p <= 1) }' ||
    fail "the example played no sound or no song"
if "$work/example" "$work/missing.xm" 2>"$work/error.txt"; then fail "a missing module did not fail"; fi
grep -q 'No such file' "$work/error.txt" || fail "a missing module gave no reason: $(cat "$work/error.txt")"

# An installed tool runs from the prefix.
"$prefix/bin/xmrender" --info "$sourceDir/assets/zymbrantic.xm" >/dev/null ||
    fail "the installed xmrender does not run"
echo "installed into a temporary prefix; the README example built with pkg-config and ran"
