#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "Built in $root/build. The game window is not built yet, so Gorvantide3D cannot start yet."
