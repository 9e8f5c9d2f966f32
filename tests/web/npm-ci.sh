#!/bin/bash
# Installs the web tests' npm packages (package-lock.json) into
# tests/web/node_modules with npm ci, unless the same lock file was
# installed there before. No browser is downloaded: the tests drive
# Debian's chromium, firefox-esr and WebKitWebDriver (--ignore-scripts
# runs no install script, and puppeteer is told to fetch nothing besides).
set -euo pipefail
export PUPPETEER_SKIP_DOWNLOAD=1
cd "$(dirname "$0")"
stamp=node_modules/.project1-package-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "tests/web/node_modules: installed from this package-lock.json"
  exit 0
fi
npm ci --no-audit --no-fund --ignore-scripts
echo "$want" >"$stamp"
