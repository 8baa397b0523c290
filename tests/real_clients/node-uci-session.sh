#!/usr/bin/env bash
# A UCI session driven by node-uci, a UCI client library for Node.js, through
# relayo and tarnwick, every move checked with chess.js (node_uci/session.mjs).
# Skips (status 77) when Node.js or those npm packages are not installed
# (tools/install-deps.sh --tests installs them into node_uci/node_modules).
#
#   node-uci-session.sh RELAYO TARNWICK
set -u
packages="$(dirname "$(realpath "$0")")/node_uci"

skip() { echo "SKIP: $* (tools/install-deps.sh --tests installs it)"; exit 77; }

command -v node >/dev/null 2>&1 || skip "Node.js is not installed"
for package in node-uci chess.js; do
    [ -f "$packages/node_modules/$package/package.json" ] ||
        skip "the npm package $package is not installed in $packages/node_modules"
done
exec node "$packages/session.mjs" "$@"
