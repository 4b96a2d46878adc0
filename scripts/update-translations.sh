#!/bin/bash
# Brings the translation catalogues (common/, fcdemo/ and gimcal/
# translations/*.ts) up to date with the texts in the code: new ids are added
# as unfinished, reworded English texts are marked unfinished, removed ids are
# marked vanished. Translate what is unfinished with Qt Linguist
# (/usr/lib/qt6/bin/linguist FILE.ts) or any text editor, then build; the test
# translations.* says when something is left.
#   scripts/update-translations.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target update_translations
