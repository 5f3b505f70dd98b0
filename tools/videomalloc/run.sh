#!/usr/bin/env bash
# How many libc allocations the video decoder makes per decoded frame once warmed up, on
# every thread (the counting allocator of the tests sees only operator new). Builds a small
# program with a malloc-counting preload library in a temporary folder and plays a clip.
#   tools/videomalloc/run.sh [CLIP]   (default: assets/Videos/MarbleMeadow.mp4)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
clip="${1:-$root/assets/Videos/MarbleMeadow.mp4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gcc -shared -fPIC -O2 "$here/malloc_counter.c" -o "$work/counter.so"
g++ -std=c++20 -O2 -I"$root/src" "$here/count_decoder_mallocs.cpp" "$root/src/engine/video/VideoDecoder.cpp" \
  $(pkg-config --cflags --libs libavformat libavcodec libswscale libavutil) -lpthread -ldl -o "$work/count"
LD_PRELOAD="$work/counter.so" "$work/count" "$clip"
