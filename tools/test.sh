#!/usr/bin/env bash
# Installs what the tests need, builds everything with clang, the pure libraries
# under AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test,
# the bounded fuzz runs of every reader among them. The GL tests get a
# virtual X server, so no display of your own is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
dir="$root/build-test"
# Line tables are all the sanitizers' reports need, and they keep the build
# small enough for a small disk. Light optimisation keeps every check and
# plays the many games of the tests about half again as fast.
bash "$root/tools/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DGORV_SANITIZE=ON -DGORV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  "-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -O1"
# The GL tests draw into windows on a virtual X server of their own.
source "$root/tools/xvfb.sh"
start_xvfb
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
