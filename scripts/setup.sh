#!/usr/bin/env bash
# Installs the Debian packages Quorvane needs to build, test and run, when they are missing.
# Idempotent: with everything present it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6test6 libgl-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev libeigen3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  locales dbus systemd xvfb xauth python3-dbus python3-gi
  # A stacking window manager and a pointer to click with: the wizard's frame, the host window
  # and its pendant are tested on Xvfb as a person's desktop shows them.
  openbox xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests that check comma-decimal number text run under a German locale.
for loc in de_DE.UTF-8 en_US.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc%%.*}\.utf-\?8$"; then
    "${sudo_cmd[@]}" sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    need_localegen=1
  fi
done
if [ "${need_localegen:-0}" = 1 ]; then
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
echo "setup: all dependencies present"
