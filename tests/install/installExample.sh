#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what landed there, then
# builds the embedding examples exactly as the README writes them against the
# installed libraries and runs them on the intro's song: the C++ one through
# pkg-config (shared and static) and through find_package, the C one as C99,
# and the Python one (ctypes) against the shared library. Also checks that the
# libraries define nothing outside namespace zym and the zym_ prefix, that a
# program with globals of the replayer's own names links against them, and
# that the C and C++ interfaces render the same frames.
#   installExample.sh SOURCE_DIR BUILD_DIR CXX CC PKG_CONFIG PYTHON [EXTRA_FLAG...]
# EXTRA_FLAGs go to the compilers as well (a sanitizer build's own flags); with
# them the Python example is not run, since an interpreter cannot load a
# sanitizer's runtime after it has started.
set -euo pipefail
sourceDir=$1 buildDir=$2 cxx=$3 cc=$4 pkgConfig=$5 python=$6
shift 6
extraFlags=("$@")
here=$(dirname "$0")
# A C program linked against a sanitizer's build of the library needs the
# sanitizer's C++ runtime as well, which the library's C++ checks call.
cFlags=("${extraFlags[@]}")
[ ${#extraFlags[@]} -eq 0 ] || cFlags+=(-fsanitize-link-c++-runtime -lstdc++)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$buildDir" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# The programs, the intro's manual page and every page the project has, the
# licences, the headers, the libraries, their pkg-config file and package.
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
for header in replayer.h zym.h version.h; do
    [ -f "$prefix/include/zym/$header" ] || fail "include/zym/$header is not installed"
done
library=$(find "$prefix" -name libzym.a)
shared=$(find "$prefix" -name libzym.so.1)
pcFile=$(find "$prefix" -name zym.pc)
[ -n "$library" ] || fail "libzym.a is not installed"
[ -n "$shared" ] || fail "libzym.so.1 is not installed"
[ -L "$(dirname "$shared")/libzym.so" ] || fail "libzym.so is not a link to the shared library"
soname=$(objdump -p "$shared" | awk '/SONAME/ { print $2 }')
[ "$soname" = libzym.so.1 ] || fail "the shared library's soname is '$soname', not libzym.so.1"
[ -n "$pcFile" ] || fail "zym.pc is not installed"
[ -n "$(find "$prefix" -name zymConfig.cmake)" ] || fail "the CMake package is not installed"
symbols=$(nm -C "$library")
[[ $symbols != *embeddedModule* ]] || fail "the installed library holds the intro's own song"

# Every strong symbol the libraries define is the replayer's own: in namespace
# zym (or a typeinfo, vtable or guard of one of its names) or with C's zym_
# prefix. Weak and unique symbols are the copies of inline and template code
# (the standard library's among them) that any program may hold.
ours='^((typeinfo|typeinfo name|vtable|VTT|guard variable|TLS init function|TLS wrapper function) for )?zym(::|_)'
foreign=$( (nm -C --defined-only "$library" 2>/dev/null; nm -C -D --defined-only "$shared") |
    awk '$2 ~ /^[TDBRGSC]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | grep -Ev "$ours" | sort -u || true)
[ -z "$foreign" ] || fail "the libraries define names outside zym: $(echo "$foreign" | head -5)"
exported=$(nm -D --defined-only "$shared" | awk '$2 ~ /^[TDBRGSC]$/' | wc -l)
[ "$exported" -lt 200 ] || fail "the shared library exports $exported symbols: its internals are not hidden"

# The README's embedding section, each example byte for byte.
readmeBlock() {
    awk -v fence="$1" '/^## Embedding the replayer/ { section = 1; next }
         section && /^## / { exit }
         section && code && /^```/ { exit }
         code { print }
         section && $0 == "```" fence { code = 1 }' "$sourceDir/README.md"
}
readmeBlock cpp >"$work/example.cpp"
readmeBlock c >"$work/example.c"
readmeBlock python >"$work/example.py"
readmeBlock cmake >"$work/CMakeLists.txt"
for example in example.cpp example.c example.py CMakeLists.txt; do
    [ -s "$work/$example" ] || fail "no $example in the README's embedding section"
done

export PKG_CONFIG_PATH="$(dirname "$pcFile")"
export LD_LIBRARY_PATH="$(dirname "$shared")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
song=$sourceDir/assets/zymbrantic.xm
read -r -a packageFlags <<<"$("$pkgConfig" --cflags --libs zym)"
read -r -a staticFlags <<<"$("$pkgConfig" --static --cflags --libs zym |
    sed 's/ -lzym / -Wl,-Bstatic -lzym -Wl,-Bdynamic /')"

# The C++ example through pkg-config, with the shared and the static library.
"$cxx" -std=c++17 -Wall -Wextra -Werror "${extraFlags[@]}" -o "$work/example" "$work/example.cpp" \
    "${packageFlags[@]}" || fail "the README's C++ example does not build with pkg-config"
linked=$(ldd "$work/example")
[[ $linked == *libzym.so.1* ]] || fail "the pkg-config build does not use the shared library"
"$cxx" -std=c++17 "${extraFlags[@]}" -o "$work/example-static" "$work/example.cpp" "${staticFlags[@]}" ||
    fail "the README's C++ example does not build with pkg-config --static"
linked=$(ldd "$work/example-static")
[[ $linked != *libzym* ]] || fail "the static build still needs the shared library"

# Runs a build of the C++ example on the song and checks what it prints.
checkCppOutput() {
    local output pattern
    output=$("$1" "$song") || fail "the README's C++ example ($1) failed: $output"
    echo "$output"
    pattern='^([0-9]+\.[0-9]{2}) s, ([0-9]+) orders, peak ([0-9]\.[0-9]{3}), then order [0-9]+ row [0-9]+$'
    [[ $output =~ $pattern ]] || fail "unexpected output from the README's C++ example ($1)"
    awk -v s="${BASH_REMATCH[1]}" -v o="${BASH_REMATCH[2]}" -v p="${BASH_REMATCH[3]}" \
        'BEGIN { exit !(s > 10 && o > 0 && p > 0.1 && p <= 1) }' ||
        fail "the example played no sound or no song"
}
checkCppOutput "$work/example"
checkCppOutput "$work/example-static"
if "$work/example" "$work/missing.xm" 2>"$work/error.txt"; then fail "a missing module did not fail"; fi
grep -q 'No such file' "$work/error.txt" || fail "a missing module gave no reason: $(cat "$work/error.txt")"

# The C example as C99, with the shared library.
"$cc" -std=c99 -Wall -Wextra -Werror -pedantic "${cFlags[@]}" -o "$work/example-c" "$work/example.c" \
    "${packageFlags[@]}" || fail "the README's C example does not build as C99 with pkg-config"
output=$("$work/example-c" "$song") || fail "the README's C example failed: $output"
echo "$output"
[[ $output =~ ^\"[^\"]*\":\ ([0-9]+)\ frames,\ [0-9]+\ clipped,\ ([0-9]+)\ instruments$ ]] ||
    fail "unexpected output from the README's C example"
[ "${BASH_REMATCH[1]}" -gt 441000 ] && [ "${BASH_REMATCH[2]}" -gt 0 ] || fail "the C example played no song"

# The same frames through C and C++.
"$cc" -std=c99 -Wall -Wextra -Werror "${cFlags[@]}" -o "$work/dump-c" "$here/dumpFrames.c" \
    "${packageFlags[@]}" || fail "dumpFrames.c does not build"
"$cxx" -std=c++17 "${extraFlags[@]}" -o "$work/dump-cpp" "$here/dumpFrames.cpp" "${packageFlags[@]}" ||
    fail "dumpFrames.cpp does not build"
"$work/dump-c" "$song" >"$work/c.raw" || fail "the C interface did not render"
"$work/dump-cpp" "$song" >"$work/cpp.raw" || fail "the C++ interface did not render"
[ "$(stat -c %s "$work/c.raw")" -gt 1000000 ] || fail "the C interface rendered almost nothing"
cmp -s "$work/c.raw" "$work/cpp.raw" || fail "the C and C++ interfaces render different frames"

# A program with globals and functions of the replayer's internal names links
# against both libraries and plays.
"$cxx" -std=c++17 "${extraFlags[@]}" -o "$work/clash" "$here/nameClash.cpp" "${packageFlags[@]}" ||
    fail "a program with its own globals named channels, voices, ... does not link against libzym.so"
"$cxx" -std=c++17 "${extraFlags[@]}" -o "$work/clash-static" "$here/nameClash.cpp" "${staticFlags[@]}" ||
    fail "a program with its own globals named channels, voices, ... does not link against libzym.a"
"$work/clash" "$song" && "$work/clash-static" "$song" || fail "the program with its own globals did not play"

# The CMake package: the README's project around the C++ example.
cmake -S "$work" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="${extraFlags[*]}" >"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log" >&2; fail "find_package(zym CONFIG) does not configure the README's project"; }
cmake --build "$work/cmake-build" >"$work/cmake-build.log" 2>&1 ||
    { cat "$work/cmake-build.log" >&2; fail "the README's CMake project does not build"; }
checkCppOutput "$work/cmake-build/example"

# The Python example, with the standard library's ctypes only.
if [ ${#extraFlags[@]} -eq 0 ]; then
    output=$("$python" "$work/example.py" "$song") || fail "the README's Python example failed: $output"
    echo "$output"
    [[ $output =~ :\ [0-9]+\.[0-9]{2}\ s,\ peak\ 0\.[0-9]{3}$ ]] || fail "unexpected output from the Python example"
else
    echo "the Python example is not run against a sanitizer's build"
fi

# An installed tool runs from the prefix.
"$prefix/bin/xmrender" --info "$song" >/dev/null || fail "the installed xmrender does not run"
echo "installed into a temporary prefix; the README's C++, C, Python and CMake examples built and ran"
