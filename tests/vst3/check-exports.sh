#!/bin/sh
# The module exports exactly the factory and the module's entry and exit.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
expected="GetPluginFactory ModuleEntry ModuleExit "
if [ "$symbols" != "$expected" ]; then
  echo "exports are '$symbols', expected '$expected'" >&2
  exit 1
fi
echo "exports: $symbols"
