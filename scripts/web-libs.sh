#!/usr/bin/env bash
# web-libs.sh: prints the folder that holds the game's libraries built for WebAssembly
# (zlib, libpng, FreeType, HarfBuzz, Ogg, Vorbis, SDL2, SDL2_image, SDL2_ttf), building them
# the first time from Debian's own source packages with Debian's Emscripten. They are kept
# outside the clone, in ${XDG_CACHE_HOME:-~/.cache}/pelvano-web/KEY, where KEY is made of
# the source packages' versions, the compiler flags and this script: a new Debian version or
# a changed recipe builds a new folder, an unchanged one is reused as it is.
# Needs the [web] packages of scripts/deps.txt; adds deb-src lines for the suites the
# machine already uses (as root or through sudo) when apt-get has none.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
packages=(zlib libpng1.6 freetype harfbuzz libogg libvorbis libsdl2 libsdl2-image libsdl2-ttf)
cflags="-O2"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelvano-web
say() { echo "web-libs: $*" >&2; }

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# The source versions apt would fetch; with no deb-src lines yet, add them for the same
# suites as the binary ones (deb822 .sources files and one-line lists alike).
source_uris() { apt-get source --print-uris -qq "$@" 2>/dev/null | grep -o "'[^']*\.dsc'" | tr -d "'"; }
uris=$(source_uris "${packages[@]}" || true)
if [ "$(echo "$uris" | grep -c .)" -ne ${#packages[@]} ]; then
  say "adding deb-src lines for Debian's source packages"
  list=/etc/apt/sources.list.d/pelvano-deb-src.sources
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$list" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$f"
      echo
    done
  } | "${sudo[@]}" tee "$list" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/pelvano-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
  uris=$(source_uris "${packages[@]}")
  if [ "$(echo "$uris" | grep -c .)" -ne ${#packages[@]} ]; then
    say "apt-get finds no source package for some of: ${packages[*]}"
    exit 1
  fi
fi
versions=$(echo "$uris" | sed 's|.*/||; s|\.dsc$||' | sort)
emver=$(emcc --version | head -1)
key=$( { echo "$versions"; echo "$emver"; echo "$cflags"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

say "building the WebAssembly libraries from Debian's sources into $prefix (once; a few minutes)"
work=$cache/build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
start=$SECONDS
log=$work/build.log
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export CFLAGS="$cflags" CXXFLAGS="$cflags"
jobs=$(nproc)
fail() {
  tail -n 40 "$log" >&2
  say "$1 failed (the whole output is in $log)"
  exit 1
}
(cd "$work/src" && apt-get source -qq "${packages[@]}") >>"$log" 2>&1 || fail "apt-get source"
src() { echo "$work/src/$1"-[0-9]*/; }

# One CMake library: configure for wasm, build, install into the prefix.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  say "  $name"
  emcmake cmake -S "$dir" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=node "$@" >>"$log" 2>&1 ||
    fail "configuring $name"
  cmake --build "$work/build/$name" -j"$jobs" >>"$log" 2>&1 || fail "building $name"
  cmake --install "$work/build/$name" >>"$log" 2>&1 || fail "installing $name"
}

# zlib's CMake wants a Windows resource file that Debian's tarball leaves out; its own
# configure script needs nothing.
say "  zlib"
(cd "$(src zlib)" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" install) \
  >>"$log" 2>&1 || fail "building zlib"
zlib=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")

cmake_lib libpng "$(src libpng1.6)" "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON
cmake_lib freetype "$(src freetype)" "${zlib[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=OFF
# HarfBuzz without threads: its lock is a no-op in a page that has one thread.
cmake_lib harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
# Under Emscripten CMake cannot run its type-size probes; the sizes are wasm32's.
sizes=()
for v in INT16_SIZE=2 UINT16_SIZE=2 U_INT16_SIZE=2 INT32_SIZE=4 UINT32_SIZE=4 U_INT32_SIZE=4 INT64_SIZE=8 \
  UINT64_SIZE=8 U_INT64_SIZE=8 SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8; do
  sizes+=("-D$v" "-DHAVE_${v%%=*}=TRUE")
done
cmake_lib ogg "$(src libogg)" "${sizes[@]}" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
cmake_lib vorbis "$(src libvorbis)" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
# SDL picks its Emscripten back ends itself (WebGL video, Web Audio, HTML5 events); no
# threads, so the page needs no cross-origin isolation.
cmake_lib sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
cmake_lib sdl2-image "$(src libsdl2-image)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_BMP=ON "${zlib[@]}" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
  -DPNG_PNG_INCLUDE_DIR="$prefix/include"
# HarfBuzz kept: without it SDL_ttf wraps text onto other lines than the desktop build.
cmake_lib sdl2-ttf "$(src libsdl2-ttf)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -Dharfbuzz_LIBRARY="$prefix/lib/libharfbuzz.a" \
  -Dharfbuzz_INCLUDE_DIR="$prefix/include/harfbuzz"

# pkg-config files of our own for a static-only prefix: each names every library it needs,
# since a static link wants them all and CMake's pkg-config module reads only Libs (the
# installed ones leave some out, and HarfBuzz's would ask for -pthread).
pc=$prefix/lib/pkgconfig
rm -rf "$pc"
mkdir -p "$pc"
pcfile() {
  printf 'prefix=%s\nName: %s\nDescription: %s (static, wasm)\nVersion: 0\nCflags: %s\nLibs: -L${prefix}/lib %s\n' \
    "$prefix" "$1" "$1" "$2" "$3" >"$pc/$1.pc"
}
pcfile libpng "-I\${prefix}/include/libpng16" "-lpng16 -lz"
pcfile vorbisfile "-I\${prefix}/include" "-lvorbisfile -lvorbis -logg"
pcfile sdl2 "-I\${prefix}/include/SDL2 -I\${prefix}/include" "-lSDL2"
pcfile SDL2_image "-I\${prefix}/include/SDL2" "-lSDL2_image -lpng16 -lz"
pcfile SDL2_ttf "-I\${prefix}/include/SDL2 -I\${prefix}/include/freetype2 -I\${prefix}/include/harfbuzz" \
  "-lSDL2_ttf -lharfbuzz -lfreetype -lz"
echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
say "built in $((SECONDS - start)) s"
echo "$prefix"
