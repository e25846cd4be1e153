#!/bin/sh
# What help2man reads for the manual page: the output of the tool that
# MORVANTA_RENDER names, run with the arguments given (--help or --version)
# and through MORVANTA_EMULATOR when that is set (a cross build's qemu),
# with each line of the help's examples marked "$ ", which help2man sets on a
# line of its own in a constant-width font.
set -eu
# shellcheck disable=SC2086 # the emulator and its options are words
${MORVANTA_EMULATOR:-} "$MORVANTA_RENDER" "$@" | sed '/^Examples:$/,/^$/ s/^\( \{1,\}\)\([^ ]\)/\1$ \2/'
