#!/usr/bin/env bash
# Installs what the game needs, builds it with its content, and starts it in
# its game folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root/build/game"
echo "The game folder is $root/build/game. The game window is not built yet, so Gorvantide3D cannot start yet."
