#!/usr/bin/env bash
# Records what Vorn's compiler drivers print for the broken sources in sources/, for the
# error decoder's tests. Each case is compiled from a project folder whose path holds a
# space, with the argument vector the compiler writes; the transcript keeps the merged
# output with that folder written as @SOURCES@ and the product folder as @PRODUCT@.
#
# Usage: record.sh <Developer folder>     (for example build/app/Developer)
set -euo pipefail
developer=${1:?usage: record.sh <Developer folder>}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
sources="$work/My Demo.vornproject/sourcefiles"
product="$work/Desktop/Demo"

record() {  # name tool case extra-arguments...
    local name=$1 tool=$2 case=$3
    shift 3
    rm -rf -- "$sources" "$product"
    mkdir -p -- "$sources" "$product/Resources" "$product/Frameworks"
    cp -- "$here/sources/$case/"* "$sources/"
    local status=0
    (cd "$sources" && LC_ALL=C "$developer/usr/bin/$tool" "$@" " -framework Cocoa" -fobjc-gc-only \
        "-x objective-c" "-o $product/Demo" "$sources/classes.m" "$sources/main.m") \
        > "$work/out" 2>&1 || status=$?
    sed -e "s|$sources|@SOURCES@|g" -e "s|$product|@PRODUCT@|g" "$work/out" > "$here/$name-$tool.out"
    printf '%s\n' "$status" > "$here/$name-$tool.status"
}

for tool in gcc clang; do
    record method "$tool" method
    record fatal "$tool" fatal
    record linker "$tool" linker
    record main "$tool" main
    record arch "$tool" linker " -arch ppc"
    record ios "$tool" linker "-D__IPHONE_OS_VERSION_MIN_REQUIRED=30200"
done
