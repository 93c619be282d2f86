#!/usr/bin/env bash
# Vorn's compiler driver, installed as usr/bin/gcc and usr/bin/clang of the Developer folder.
#
# It takes the command line Vorn writes for Apple's compilers and builds the product with
# GNU Objective-C and GNUstep instead:
#   -framework Foundation          -> gnustep-base
#   -framework AppKit / Cocoa      -> gnustep-gui and gnustep-base
#   -arch, -isysroot, -mmacosx-version-min=..., -fobjc-gc-only, -fobjc-gc,
#   -fobjc-abi-version=..., -fobjc-legacy-dispatch, -F<dir>, -ObjC   -> dropped
#   -bundle, -dynamiclib           -> -shared
# The host's architecture is built when the -arch list names it;
# a list of foreign architectures only, or anything meant for the iOS platform, is refused
# with an "error:" line on standard error and a non-zero exit.
#
# Arguments are handled as an array from start to end, never re-split or evaluated.
set -u

tool=${0##*/}
fail() {
    printf '%s: error: %s\n' "$tool" "$*" >&2
    exit 1
}

self=$(readlink -f -- "$0") || fail "cannot locate the driver itself"
conf="${self%/*}/../libexec/vorn/toolchain.conf"
[ -r "$conf" ] || fail "the toolchain description '$conf' is missing; lay out the Developer folder again"
# Written by the Developer folder's layout script with every value quoted.
# shellcheck source=/dev/null
. "$conf"

passed=()       # arguments handed on to the real compiler
frameworks=()   # -framework names, in order
archs=()        # -arch names, in order
ios_reason=""
linking=1

add_arch_words() {  # the generator's one-item form: " -arch i386 -arch x86_64"
    local words w
    read -r -a words <<< "$1"
    for w in "${words[@]}"; do
        [ "$w" = "-arch" ] || archs+=("$w")
    done
}

note_sysroot() {
    case ${1,,} in
        *iphoneos.platform*|*iphonesimulator.platform*|*/iphoneos*.sdk|*/iphonesimulator*.sdk|*/iphoneos*.sdk/|*/iphonesimulator*.sdk/)
            ios_reason="the SDK '$1' is an iOS SDK" ;;
    esac
}

note_define() {
    case $1 in
        __IPHONE_OS_VERSION_MIN_REQUIRED*) ios_reason="the command targets iOS ($1)" ;;
    esac
}

args=("$@")
count=${#args[@]}
i=0
needs_value() {
    (( i + 1 < count )) || fail "missing argument to '${args[i]}'"
}

while (( i < count )); do
    a=${args[i]}
    case $a in
        -arch)
            needs_value; archs+=("${args[i+1]}"); i=$((i + 2)); continue ;;
        " -arch "*)
            add_arch_words "$a" ;;
        -isysroot)
            needs_value; note_sysroot "${args[i+1]}"; i=$((i + 2)); continue ;;
        " -isysroot "*)
            note_sysroot "${a# -isysroot }" ;;
        -isysroot?*)
            note_sysroot "${a#-isysroot}" ;;
        -framework|-weak_framework)
            needs_value; frameworks+=("${args[i+1]}"); i=$((i + 2)); continue ;;
        " -framework "*)
            frameworks+=("${a# -framework }") ;;
        -F)
            needs_value; i=$((i + 2)); continue ;;
        -F?*|-mmacosx-version-min=*|-fobjc-gc-only|-fobjc-gc|-fobjc-abi-version=*|-fobjc-legacy-dispatch|-ObjC|-all_load|-fpascal-strings|-mdynamic-no-pic)
            ;;
        -miphoneos-version-min=*|-mios-simulator-version-min=*)
            ios_reason="the command targets iOS ($a)" ;;
        -D)
            needs_value; note_define "${args[i+1]}"; passed+=("-D" "${args[i+1]}"); i=$((i + 2)); continue ;;
        -D?*)
            note_define "${a#-D}"; passed+=("$a") ;;
        -bundle|-dynamiclib)
            passed+=("-shared") ;;
        "-x objective-c")
            passed+=("-x" "objective-c") ;;
        "-o "?*)
            passed+=("-o" "${a#-o }") ;;
        -c|-S|-E|-M|-MM|-fsyntax-only)
            linking=0; passed+=("$a") ;;
        -x|-o|-I|-L|-l|-U|-include|-imacros|-isystem|-iquote|-idirafter|-MF|-MT|-MQ|-Xlinker|-Xpreprocessor|-Xassembler|-u|-T)
            needs_value; passed+=("$a" "${args[i+1]}"); i=$((i + 2)); continue ;;
        *)
            passed+=("$a") ;;
    esac
    i=$((i + 1))
done

[ -z "$ios_reason" ] || fail "the Apple iOS platform cannot be built on this system: no iOS SDK is installed ($ios_reason)"
for f in "${frameworks[@]}"; do
    [ "${f,,}" = "uikit" ] && fail "the Apple iOS platform cannot be built on this system: no iOS SDK is installed (framework 'UIKit')"
done

if (( ${#archs[@]} > 0 )); then
    buildable=0
    for a in "${archs[@]}"; do
        for b in "${VORN_BUILDABLE_ARCHS[@]}"; do
            [ "$a" = "$b" ] && buildable=1
        done
    done
    if (( ! buildable )); then
        list=$(printf "'%s', " "${archs[@]}")
        list=${list%, }
        if (( ${#archs[@]} == 1 )); then
            fail "architecture $list cannot be built on this system; it builds ${VORN_HOST_ARCH} only"
        fi
        fail "architectures $list cannot be built on this system; it builds ${VORN_HOST_ARCH} only"
    fi
fi

want_base=0
want_gui=0
for f in "${frameworks[@]}"; do
    case ${f,,} in
        foundation) want_base=1 ;;
        appkit|cocoa) want_gui=1 ;;
        *) fail "framework '$f' is not available on this system (Foundation, AppKit and Cocoa are)" ;;
    esac
done

if [ "$tool" = "clang" ] && [ -n "${VORN_CLANG:-}" ]; then
    compiler=$VORN_CLANG
    diagnostics=(-fno-caret-diagnostics -fno-color-diagnostics -fobjc-runtime=gcc -I"$VORN_GCC_INCLUDE")
else
    # gcc, or clang on a machine without clang: GNUstep's runtime here is gcc's anyway.
    compiler=$VORN_GCC
    diagnostics=(-fno-diagnostics-show-caret -fdiagnostics-color=never)
fi
[ "$(readlink -f -- "$compiler")" != "$self" ] || fail "the real compiler '$compiler' is this driver itself"
[ -x "$compiler" ] || fail "the compiler '$compiler' is not installed"

# The running user's own GNUstep domain, searched before the system's, when it is there.
user_flags=()
user_libs=()
if [ -n "${VORN_GNUSTEP_CONFIG:-}" ] && [ -x "$VORN_GNUSTEP_CONFIG" ]; then
    user_headers=$("$VORN_GNUSTEP_CONFIG" --variable=GNUSTEP_USER_HEADERS 2>/dev/null || true)
    user_libraries=$("$VORN_GNUSTEP_CONFIG" --variable=GNUSTEP_USER_LIBRARIES 2>/dev/null || true)
    if [ -n "$user_headers" ] && [ -d "$user_headers" ] && [ -r "$user_headers" ] && [ -x "$user_headers" ]; then
        user_flags=(-I"$user_headers")
    fi
    if [ -n "$user_libraries" ] && [ -d "$user_libraries" ] && [ -r "$user_libraries" ] && [ -x "$user_libraries" ]; then
        user_libs=(-L"$user_libraries")
    fi
fi

command=("$compiler" "${user_flags[@]}" "${VORN_OBJC_FLAGS[@]}" "${diagnostics[@]}" "${passed[@]}")
if (( linking )); then
    # "-x none" ends a preceding "-x objective-c" so the libraries are not read as sources.
    if (( want_gui )); then
        command+=(-x none "${user_libs[@]}" "${VORN_GUI_LIBS[@]}")
    elif (( want_base )); then
        command+=(-x none "${user_libs[@]}" "${VORN_BASE_LIBS[@]}")
    else
        command+=(-x none "${user_libs[@]}" -lobjc)
    fi
fi

# Plain ASCII quotes in messages, whatever the user's locale.
export LC_ALL=C
exec "${command[@]}"
