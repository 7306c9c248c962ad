#!/usr/bin/env bash
# Sets up, builds a Release configuration with Debian's hardening flags and
# makes the Debian package with CPack, then checks it with lintian. The
# package lands in build/package/package/noeda_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Debian's own flags for a package (stack protector, fortified functions,
# read-only relocations bound at start); the line tables are of no use in
# a stripped package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DNOEDA_BUILD_TESTS=OFF -DNOEDA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build build/package -j "$(nproc)"

rm -rf build/package/package
(cd build/package && cpack -G DEB)
deb=$(echo build/package/package/noeda_*.deb)
lintian --fail-on error,warning "$deb"
echo "The package: $deb"
