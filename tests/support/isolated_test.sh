#!/bin/bash
# Runs one test program in folders of its own: HOME and the XDG folders
# (config, state, data, cache, runtime) point into a scratch folder that is
# removed when the test ends, so no test reads the user's settings or leaves
# recordings, settings or reports behind. CTest puts it before every test
# command (tests/CMakeLists.txt).
#   isolated_test.sh PROGRAM [ARGUMENTS...]
set -u
# A build inside a test (package.deb's test-deb.sh) keeps the user's compiler
# cache, which would otherwise start cold in the scratch home every run.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
# Windows are drawn offscreen unless the caller chose a platform.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/k75-test-home.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_STATE_HOME=$HOME/.local/state
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
# Qt refuses a runtime folder that others may read.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Not exec: the trap removes the folder once the program has ended.
"$@"
