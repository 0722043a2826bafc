#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Only missing packages are installed, so a second run takes about a second.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libembree-dev
  libwxgtk3.2-dev libfreeimage-dev libopenexr-dev libimath-dev
  zlib1g-dev libzip-dev lib3ds-dev
  libgl-dev libglu1-mesa-dev xvfb xauth libspnav-dev
  locales
)

# A locale with a decimal comma, so that the tests can check that number
# texts ignore the locale.
comma_locale=de_DE.UTF-8

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a spells the charset "utf8".
if ! locale -a 2>/dev/null | grep -qix "${comma_locale%.UTF-8}.utf8"; then
  echo "Generating locale: ${comma_locale}"
  # localedef also answers 1 for mere warnings: the check below decides.
  "${sudo_cmd[@]}" localedef -i "${comma_locale%.UTF-8}" -f UTF-8 "${comma_locale}" || true
  locale -a | grep -qix "${comma_locale%.UTF-8}.utf8" || {
    echo "Could not generate the locale ${comma_locale}" >&2
    exit 1
  }
fi
