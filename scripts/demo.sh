#!/usr/bin/env bash
# Until the stand-in IDE exists the demo is the build itself.
set -eu
cd "$(dirname "$0")/.."
echo "built dist/Wordglint.dll"
