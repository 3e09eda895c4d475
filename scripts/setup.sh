#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need, and
# cross-builds the decoder libraries Debian ships no MinGW builds of.
# Idempotent: when everything is present it only checks and returns.
# Usage: setup.sh [--emulated-pc]
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang clang-format googletest
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 wine32:i386 xvfb xauth x11-utils imagemagick
  fonts-wqy-zenhei locales socat espeak-ng sox zip unzip python3
  # The live board is tested in a real console.
  tmux
  # The report page (tavctl write --report NAME.html) is tested in a real browser.
  chromium
  # The conversion core resamples with libsoxr and measures loudness with
  # libebur128: the host build with Debian's packages, tavctl.exe with the
  # same sources cross-built (scripts/cross-build-decoders.sh).
  pkg-config libsoxr-dev libebur128-dev
  # The host build decodes MP3, M4A, Ogg, FLAC and the rest with FFmpeg's
  # libraries; the tests make their recordings with ffmpeg, sox and lame.
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev ffmpeg lame
  # The host build takes SHA-256 from OpenSSL's libcrypto (Windows: CNG).
  libssl-dev
  # tavctl reads earlier reports with nlohmann/json, header-only: the host
  # build and both MinGW builds include the same headers.
  nlohmann-json3-dev
  # contrib/ansible's module is tested with ansible-playbook.
  ansible
  # Offered writes are compressed with zlib, on the host and in both MinGW builds,
  # and coded as audio with libFLAC (cross-built for MinGW from its source).
  zlib1g-dev libz-mingw-w64-dev libflac-dev
  # bench/links writes the recorded voices of alsa-utils' speaker test.
  alsa-utils
  # Wine's own fonts (which Debian only recommends): without them the "System"
  # face falls back to a font that trips a fault of Wine's text layout.
  fonts-wine
  # tavctl.exe's FFmpeg is cross-built from Debian's source package
  # (scripts/cross-build-decoders.sh).
  dpkg-dev make xz-utils
)

# The emulated 32-bit PC of scripts/test-win32.sh, only when asked for: it is
# made from Debian packages with debootstrap and run by qemu's software CPU.
if [ "${1:-}" = --emulated-pc ]; then
  PACKAGES+=(debootstrap qemu-system-x86 qemu-utils e2fsprogs)
fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The packages named that are not installed yet (NAME or NAME:ARCH).
missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}

# install_packages PACKAGE...: installs those that are missing, quietly.
apt_updated=0
install_packages() {
  local todo
  todo=$(missing "$@")
  [ -n "$todo" ] || return 0
  echo "setup: installing: $(echo $todo | tr '\n' ' ')"
  if [ "$apt_updated" -eq 0 ]; then
    as_root apt-get update -qq
    apt_updated=1
  fi
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends $todo >/dev/null
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi

install_packages "${PACKAGES[@]}"
# The sanitizer and fuzzer runtimes of the clang that is installed.
install_packages "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"

# Wine needs the Linux locales to exist before LANG can choose the dialog language.
need_locale=0
for loc in en_US.UTF-8 zh_CN.UTF-8; do
  locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}" || need_locale=1
done
if [ "$need_locale" -eq 1 ]; then
  as_root sed -i -E 's/^# *(en_US.UTF-8 UTF-8)/\1/; s/^# *(zh_CN.UTF-8 UTF-8)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi
# The cross-built decoders come from Debian's source packages, which apt
# offers only with a deb-src entry: one beside each of the machine's own
# entries for Debian, on the same archive and keys.
if [ -z "$(apt-cache showsrc --only-source ffmpeg 2>/dev/null)" ]; then
  echo "setup: adding Debian's source packages to apt"
  [ "$apt_updated" -eq 1 ] || as_root apt-get update -qq
  entries=$(python3 "$(dirname "$0")/apt-entries.py" deb-src)
  printf '%s\n' "$entries" | as_root tee /etc/apt/sources.list.d/tavrolin-deb-src.sources >/dev/null
  as_root apt-get update -qq
fi
echo "setup: all packages present"

bash "$(dirname "$0")/cross-build-decoders.sh"
