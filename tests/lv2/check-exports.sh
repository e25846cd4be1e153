#!/bin/sh
# The bundle binary exports exactly lv2_descriptor.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$symbols" != "lv2_descriptor " ]; then
  echo "exports are '$symbols', expected 'lv2_descriptor '" >&2
  exit 1
fi
echo "exports: $symbols"
