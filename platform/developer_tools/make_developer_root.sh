#!/usr/bin/env bash
# Lays out a Developer folder from the installed GNUstep, shaped like Apple's developer tools:
#
#   SDKs/MacOSX10.6.sdk/SDKSettings.plist
#   SDKs/MacOSX10.6.sdk/System/Library/Frameworks/{Foundation,AppKit,Cocoa}.framework
#       Headers -> GNUstep's headers of the same name; Resources/Info.plist
#       Resources/BridgeSupport/<Name>Full.bridgesupport: the members Vorn's translator
#       reads, copied from Vorn's own framework descriptions (resources/frameworks); a
#       project links these bundles, so without them no class would have a method
#   Platforms/iPhoneOS.platform/Developer/SDKs/         (empty: no iOS SDK on this system)
#   Platforms/iPhoneSimulator.platform/Developer/SDKs/  (empty)
#   usr/bin/gcc, usr/bin/clang                          Vorn's compiler drivers
#   usr/libexec/vorn/toolchain.conf                     what the drivers need to know
#
# Nothing in it names a user's home folder: the folder works for every user, and the
# drivers find the running user's own GNUstep domain when they run.
#
# Usage: make_developer_root.sh <destination folder>
# The folder is built beside the destination and moved into place, so a failed run leaves
# the previous one intact. An existing destination is replaced only when it was made here.
set -euo pipefail

die() {
    printf 'make_developer_root: error: %s\n' "$*" >&2
    exit 1
}

[ $# -eq 1 ] && [ -n "$1" ] || die "usage: make_developer_root.sh <destination folder>"
dest=${1%/}
[ -n "$dest" ] || die "refusing to lay out the Developer folder at '/'"
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
descriptions=$(cd -- "$here/../../resources/frameworks" && pwd) || die "Vorn's framework descriptions were not found"
marker=".vorn-developer-folder"
if { [ -e "$dest" ] || [ -L "$dest" ]; } && [ ! -e "$dest/$marker" ]; then
    die "'$dest' exists and was not made by this script; not replacing it"
fi

gnustep_config=${GNUSTEP_CONFIG:-$(command -v gnustep-config || true)}
[ -n "$gnustep_config" ] || die "gnustep-config was not found; install gnustep-devel"
real_gcc=${VORN_REAL_GCC:-$(command -v gcc || true)}
[ -n "$real_gcc" ] || die "gcc was not found; install gobjc"
real_clang=${VORN_REAL_CLANG-$(command -v clang || true)}

headers=$("$gnustep_config" --variable=GNUSTEP_SYSTEM_HEADERS 2>/dev/null || true)
[ -d "$headers/Foundation" ] || headers=/usr/include/GNUstep
[ -f "$headers/Foundation/Foundation.h" ] || die "GNUstep's Foundation headers were not found in '$headers'"
[ -f "$headers/AppKit/AppKit.h" ] || die "GNUstep's AppKit headers were not found in '$headers'"

# The user domain gnustep-config names is the home folder of whoever lays out the
# folder; another user may not even read it. The drivers add the running user's own
# domain when they run, so only the system-wide domains are written down here.
user_headers=$("$gnustep_config" --variable=GNUSTEP_USER_HEADERS 2>/dev/null || true)
user_libraries=$("$gnustep_config" --variable=GNUSTEP_USER_LIBRARIES 2>/dev/null || true)
without_user_domain() {  # prints the words of $1 one a line, the user domain's left out
    local words w
    read -r -a words <<< "$1"
    for w in "${words[@]}"; do
        if [ -n "$user_headers" ] && [ "$w" = "-I$user_headers" ]; then continue; fi
        if [ -n "$user_libraries" ] && [ "$w" = "-L$user_libraries" ]; then continue; fi
        printf '%s\n' "$w"
    done
}
mapfile -t objc_flags_all < <(without_user_domain "$("$gnustep_config" --objc-flags)")
mapfile -t base_libs < <(without_user_domain "$("$gnustep_config" --base-libs)")
mapfile -t gui_libs < <(without_user_domain "$("$gnustep_config" --gui-libs)")
# Dependency files, warnings and optimisation are the caller's business, not GNUstep's;
# "-I." would read headers from wherever the compiler happens to run.
objc_flags=()
for f in "${objc_flags_all[@]}"; do
    case $f in
        -MMD|-MP|-Wall|-g|-O2|-I.) ;;
        *) objc_flags+=("$f") ;;
    esac
done

host_arch=$("$real_gcc" -dumpmachine)
host_arch=${host_arch%%-*}
case $host_arch in
    x86_64) buildable=(x86_64) ;;
    i?86) host_arch=i386; buildable=(i386) ;;
    aarch64) buildable=(arm64 aarch64) ;;
    *) buildable=("$host_arch") ;;
esac
gcc_include=$("$real_gcc" -print-file-name=include)

mkdir -p -- "$(dirname -- "$dest")"
work=$(mktemp -d -- "$dest.new.XXXXXX")
chmod 755 "$work"
trap 'rm -rf -- "$work"' EXIT

# An XML property list whose top dict holds the given key/value pairs as strings.
write_plist() {
    local file=$1
    shift
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
        printf '<plist version="1.0">\n<dict>\n'
        while [ $# -ge 2 ]; do
            printf '\t<key>%s</key>\n\t<string>%s</string>\n' "$1" "$2"
            shift 2
        done
        printf '</dict>\n</plist>\n'
    } > "$file"
}

sdk="$work/SDKs/MacOSX10.6.sdk"
mkdir -p "$sdk"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
    printf '<plist version="1.0">\n<dict>\n'
    printf '\t<key>CanonicalName</key>\n\t<string>macosx10.6</string>\n'
    printf '\t<key>DisplayName</key>\n\t<string>Mac OS X 10.6 (GNUstep)</string>\n'
    printf '\t<key>MinimalDisplayName</key>\n\t<string>10.6</string>\n'
    printf '\t<key>Version</key>\n\t<string>10.6</string>\n'
    printf '\t<key>IsBaseSDK</key>\n\t<string>YES</string>\n'
    printf '\t<key>DefaultProperties</key>\n\t<dict>\n'
    printf '\t\t<key>PLATFORM_NAME</key>\n\t\t<string>macosx</string>\n'
    printf '\t\t<key>MACOSX_DEPLOYMENT_TARGET</key>\n\t\t<string>10.6</string>\n'
    printf '\t</dict>\n'
    printf '\t<key>GNUstepSystemHeaders</key>\n\t<string>%s</string>\n' "$headers"
    printf '</dict>\n</plist>\n'
} > "$sdk/SDKSettings.plist"

for framework in Foundation AppKit Cocoa; do
    bundle="$sdk/System/Library/Frameworks/$framework.framework"
    mkdir -p "$bundle/Resources"
    [ -d "$headers/$framework" ] || die "GNUstep has no '$framework' headers in '$headers'"
    ln -s -- "$headers/$framework" "$bundle/Headers"
    write_plist "$bundle/Resources/Info.plist" \
        CFBundleName "$framework" \
        CFBundlePackageType FMWK \
        CFBundleShortVersionString 10.6
    full="$descriptions/$framework.framework/Resources/BridgeSupport/${framework}Full.bridgesupport"
    [ -f "$full" ] || die "Vorn has no description of '$framework' in '$full'"
    mkdir -p "$bundle/Resources/BridgeSupport"
    cp -- "$full" "$bundle/Resources/BridgeSupport/"
done

mkdir -p "$work/Platforms/iPhoneOS.platform/Developer/SDKs" \
         "$work/Platforms/iPhoneSimulator.platform/Developer/SDKs"

mkdir -p "$work/usr/bin" "$work/usr/libexec/vorn"
for driver in gcc clang; do
    cp -- "$here/objc_driver.sh" "$work/usr/bin/$driver"
    chmod 755 "$work/usr/bin/$driver"
done

{
    printf '# Made by make_developer_root.sh from the installed GNUstep; read by usr/bin/gcc and usr/bin/clang.\n'
    printf 'VORN_GNUSTEP_CONFIG=%q\n' "$gnustep_config"
    printf 'VORN_GCC=%q\n' "$real_gcc"
    printf 'VORN_CLANG=%q\n' "$real_clang"
    printf 'VORN_GCC_INCLUDE=%q\n' "$gcc_include"
    printf 'VORN_HOST_ARCH=%q\n' "$host_arch"
    printf 'VORN_BUILDABLE_ARCHS=('; printf '%q ' "${buildable[@]}"; printf ')\n'
    printf 'VORN_OBJC_FLAGS=('; printf '%q ' "${objc_flags[@]}"; printf ')\n'
    printf 'VORN_BASE_LIBS=('; printf '%q ' "${base_libs[@]}"; printf ')\n'
    printf 'VORN_GUI_LIBS=('; printf '%q ' "${gui_libs[@]}"; printf ')\n'
} > "$work/usr/libexec/vorn/toolchain.conf"

touch "$work/$marker"

if [ -e "$dest" ] || [ -L "$dest" ]; then
    [ -e "$dest/$marker" ] || die "'$dest' exists and was not made by this script; not replacing it"
    rm -rf -- "$dest"
fi
mv -- "$work" "$dest"
trap - EXIT
