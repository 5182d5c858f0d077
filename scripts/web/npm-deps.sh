#!/usr/bin/env bash
# npm-deps.sh: prints the node_modules folder of the web tools (scripts/web/package.json),
# installing them the first time into build/web-tools (git ignores build/). playwright-core
# drives Debian's chromium; it downloads no browser of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dir=$root/build/web-tools
want=$root/scripts/web/package.json
if ! cmp -s "$want" "$dir/package.json" || [ ! -d "$dir/node_modules/playwright-core" ]; then
  command -v npm >/dev/null || "$root/scripts/ensure-deps.sh" npm
  mkdir -p "$dir"
  cp "$want" "$dir/package.json"
  echo "web: installing the web tools with npm (playwright-core)" >&2
  (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >&2)
fi
echo "$dir/node_modules"
