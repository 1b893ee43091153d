#!/usr/bin/env bash
# Installs the Debian packages Inkwrite needs to build, run and test.
# Quick when everything is already there: apt runs only for missing packages.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgl-dev
  fonts-noto-cjk
  xvfb xauth xdotool x11-utils imagemagick
  dbus dbus-x11
)
# Further groups are appended by the parts that need them.
for extra in "$(dirname "$0")"/deps.d/*.list; do
  [ -f "$extra" ] || continue
  while read -r pkg; do
    case "$pkg" in ''|'#'*) ;; *) PACKAGES+=("$pkg") ;; esac
  done <"$extra"
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
