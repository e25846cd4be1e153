#!/bin/sh
# What help2man reads for the manual page: the output of the tool that
# MORVANTA_RENDER names, run with the arguments given (--help or --version),
# with each line of the help's examples marked "$ ", which help2man sets on a
# line of its own in a constant-width font.
set -eu
"$MORVANTA_RENDER" "$@" | sed '/^Examples:$/,/^$/ s/^\( \{1,\}\)\([^ ]\)/\1$ \2/'
