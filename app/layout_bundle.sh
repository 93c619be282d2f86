#!/usr/bin/env bash
# Lays out the resources of Vorn.app beside the program, shaped as the application
# bundle Vorn reads them from:
#   Vorn.app/Contents/MacOS/vorn          (the program, built there)
#   Vorn.app/Contents/Resources/          pictures, main.m, main-ios.m
#   Vorn.app/Contents/Frameworks/         framework descriptions loaded at start-up
#   Vorn.app/Contents/Templates/          project templates (when the build made them)
#   Vorn.app/Contents/VornHelpFiles/      help articles (when there are any)
#   Vorn.app/Contents/Pallet.vornproject  the library palette's project (when made)
#   Vorn.app/Contents/Info.plist, PkgInfo
# Usage: layout_bundle.sh <source folder> <generated folder> <Vorn.app folder>
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: layout_bundle.sh <source> <generated> <Vorn.app>" >&2; exit 1; }
src=$1
generated=$2
contents=$3/Contents

mkdir -p "$contents/MacOS" "$contents/Resources"
cp -p "$src"/resources/pictures/*.png "$contents/Resources/"
cp -p "$src/resources/templates/main.m" "$src/resources/templates/main-ios.m" "$contents/Resources/"

# Folders are replaced whole, so that a file removed from the sources leaves the bundle
# too; symbolic links (framework headers) stay links.
replace() {
    local from=$1 to=$2
    rm -rf "$to.new"
    if [ -e "$from" ]; then
        cp -a "$from" "$to.new"
        rm -rf "$to"
        mv "$to.new" "$to"
    fi
}
replace "$src/resources/frameworks" "$contents/Frameworks"
rm -f "$contents/Frameworks/README"
replace "$generated/Templates" "$contents/Templates"
replace "$src/resources/VornHelpFiles" "$contents/VornHelpFiles"
replace "$generated/Pallet.vornproject" "$contents/Pallet.vornproject"

cat > "$contents/Info.plist.new" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>CFBundleName</key><string>Vorn Project</string>
  <key>CFBundleExecutable</key><string>vorn</string>
  <key>CFBundleIdentifier</key><string>org.vorn.Vorn</string>
  <key>CFBundleVersion</key><string>1.0</string>
</dict>
</plist>
PLIST
mv "$contents/Info.plist.new" "$contents/Info.plist"
printf 'APPL????' > "$contents/PkgInfo"
