#!/usr/bin/env bash
# Installs everything Pinwright needs to build and test on Debian 12 (bookworm):
# the MinGW-w64 cross toolchain, Wine, the header-only libraries and patch
# (with which the build fixes one of them), GoogleTest, clang-format and
# clang-tidy, clang and its libFuzzer runtime for `scripts/dev fuzz`, the test
# tools (with a JSON Schema validator), a real .NET program built for any CPU
# (gacutil.exe of mono-4.0-gac), Mono's C# compiler and the Windows Forms
# assembly for a .NET test program, chattr (e2fsprogs) for the tests of a folder
# that refuses writes, and the locales the Chinese test runs use;
# npm for `scripts/dev realworld`, unless an npm is already there; Mono's C#
# compiler and the assemblies its generated programs reference, for
# `scripts/dev releases`.
set -euo pipefail

packages=(
  cmake ninja-build clang-format clang-tidy git patch
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  g++ wine wine64
  libcli11-dev libtomlplusplus-dev nlohmann-json3-dev googletest
  unicode-data
  python3 python3-pytest python3-jsonschema
  liblnk-utils osslsigncode openssl time mono-4.0-gac mono-mcs libmono-system-windows-forms4.0-cil
  locales bsdutils e2fsprogs
  mono-mcs libmono-system4.0-cil libmono-system-core4.0-cil libmono-system-data4.0-cil
  libmono-system-drawing4.0-cil libmono-system-windows-forms4.0-cil libmono-system-xml4.0-cil
  libmono-system-configuration4.0-cil libmono-system-numerics4.0-cil libmono-system-security4.0-cil
  libmono-posix4.0-cil
)
command -v npm >/dev/null || packages+=(npm)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its UI language from LC_ALL; glibc must know these locales for
# non-ASCII command-line arguments to survive the trip into Wine.
wanted_locales=(en_US.UTF-8 zh_CN.UTF-8 zh_TW.UTF-8)
need_gen=0
for l in "${wanted_locales[@]}"; do
  norm=$(echo "$l" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$norm" || need_gen=1
done
if [ "$need_gen" -eq 1 ]; then
  for l in "${wanted_locales[@]}"; do
    grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen >/dev/null
fi
