#!/usr/bin/env bash
# build.sh KIND [TARGET...]: configures and builds build/KIND (KIND: release or asan), all
# targets or the ones named. KIND web makes the page in build/web (CMake's own files in
# build/wasm): the game for WebAssembly with the assets of the release build packed beside it. Quiet: nothing when everything is up to date; when something
# is built, a line as it starts and one with the time taken (and a count of any compiler
# warnings). The whole output goes to build/KIND/build.log and is shown when the build fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=$1
shift
# The release build needs only the game's packages (it builds the tests and benchmarks too
# when their frameworks are there); the sanitizer build is the test build.
case "$kind" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release); deps=play ;;
  asan)    opts=(-DCMAKE_BUILD_TYPE=Debug -DPELVANO_SANITIZE=ON); deps=test ;;
  web)     opts=(-DCMAKE_BUILD_TYPE=Release); deps=web ;;
  *) echo "unknown build kind $kind" >&2; exit 2 ;;
esac
"$root/scripts/ensure-deps.sh" "$deps"
dir="$root/build/$kind"
configure=(cmake)
if [ "$kind" = web ]; then
  # The assets are made by tools that run here, so by the native build; the libraries come
  # from Debian's sources, built once (scripts/web-libs.sh).
  "$root/scripts/build.sh" release pelvano_assets
  prefix=$("$root/scripts/web-libs.sh")
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc's optimiser needs Debian's acorn
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
  dir="$root/build/wasm"
  configure=(emcmake cmake)
  opts+=(-DPELVANO_NATIVE_ASSETS="$root/build/release/assets" -DPELVANO_PAGE_DIR="$root/build/web"
        -DCMAKE_EXE_LINKER_FLAGS="-L$prefix/lib")
fi
log="$dir/build.log"
mkdir -p "$dir"
start=$SECONDS
if ! "${configure[@]}" -S "$root" -B "$dir" "${opts[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "build: configuring build/$kind failed (the output above is in $log)" >&2
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
configured=$(wc -l <"$log")
# Lines that mean work is being done, as opposed to "Built target" for what is up to date.
work='^\[ *[0-9]+%\] (Building|Linking|Generating)|^Generating|^Scanning'
set +e
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" 2>&1 | {
  said=
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -z "$said" ] && [[ $line =~ $work ]]; then
      echo "build: building build/$kind ..." >&2
      said=1
    fi
  done
}
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  tail -n +"$((configured + 1))" "$log" | grep -vE '^\[ *[0-9]+%\]' >&2 || true
  echo "build: building build/$kind failed (the whole output is in $log)" >&2
  exit "$status"
fi
if tail -n +"$((configured + 1))" "$log" | grep -qE "$work"; then
  warnings=$(tail -n +"$((configured + 1))" "$log" | grep -c 'warning:' || true)
  note=
  [ "$warnings" -eq 0 ] || note=", with $warnings compiler warnings (see $log)"
  echo "build: build/$kind built in $((SECONDS - start)) s$note" >&2
fi
