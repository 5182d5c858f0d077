#!/usr/bin/env bash
# ensure-deps.sh [play|test|bench|web|npm]: installs the Debian packages of scripts/deps.txt
# that are missing for that use (default play; test, bench and web include play's), as root
# or through sudo.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
use=${1:-play}
case "$use" in
  play) sections=" play " ;;
  test) sections=" play test " ;;
  bench) sections=" play bench " ;;
  web) sections=" play web " ;;
  npm) sections=" npm " ;;
  *) echo "ensure-deps.sh: unknown use \"$use\" (play, test, bench, web or npm)" >&2; exit 2 ;;
esac
wanted=()
section=
while IFS= read -r line; do
  line=${line%%#*}
  line=$(echo "$line" | xargs)
  [ -n "$line" ] || continue
  if [[ $line =~ ^\[(.*)\]$ ]]; then section=${BASH_REMATCH[1]}; continue; fi
  [[ $sections == *" $section "* ]] && wanted+=("$line")
done <"$here/deps.txt"
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing Debian packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); elif command -v sudo >/dev/null; then sudo=(sudo); else
  echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
