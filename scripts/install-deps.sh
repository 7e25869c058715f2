#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the demo and the tools need.
# Idempotent: when everything is present it only runs dpkg-query and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev
  libsqlite3-dev sqlite3
  libicu-dev tzdata
  nlohmann-json3-dev libcli11-dev libcpp-httplib-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev librsvg2-dev
  libpng-dev libjpeg62-turbo-dev libwebp-dev libisal-dev
  libcurl4-openssl-dev libssl-dev uuid-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 time help2man
  chromium nodejs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm ships inside some nodejs builds; Debian's own npm package is only needed when it does not.
if dpkg-query -W -f='${Status}' nodejs 2>/dev/null | grep -q "install ok installed" && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
if ! command -v npm >/dev/null; then
  $SUDO apt-get install -y -qq --no-install-recommends npm
fi
