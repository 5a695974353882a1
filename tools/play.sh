#!/usr/bin/env bash
# Installs what the game needs, builds the game folder with its content (the
# data archives, the unit database, the maps and the texts), the game
# Gorvantide3D and the resource editor Vedozerev, and starts the game there:
# its launcher opens.
# The compiler's output goes to build/build.log and is shown only when the
# build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
echo "Installing the packages the game needs..."
bash "$root/tools/install-deps.sh"
echo "Building the game folder (about 20 minutes the first time on four cores)..."
mkdir -p "$dir"
log="$dir/build.log"
if ! { cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$dir" --target game_content Gorvantide3D Vedozerev -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; the whole log is $log."
  exit 1
fi
echo "The game folder is $dir/game; the resource editor is there too: cd $dir/game && ./Vedozerev"
echo "Starting the game: its launcher opens, where a map or a saved game is chosen..."
cd "$dir/game"
exec ./Gorvantide3D
