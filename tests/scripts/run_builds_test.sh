#!/usr/bin/env bash
# ./run builds only what it starts: the editor, orvekres and the demo files,
# never the test suites or the benchmarks, so that a fresh clone shows its
# window within minutes. ./run is started with cmake and dpkg-query stood in
# for (nothing is installed, configured or built); the targets it asks for
# are then looked up in the real build.
# usage: run_builds_test.sh SOURCE_DIR BUILD_DIR
set -u
source=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/bin"
cat >"$tmp/bin/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$tmp/cmake.log"
STUB
cat >"$tmp/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
chmod +x "$tmp/bin/cmake" "$tmp/bin/dpkg-query"

# Without a display ./run stops before it would start the editor.
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$tmp/bin:$PATH" "$source/run" >"$tmp/run.log" 2>&1
build_line=$(grep -- '--build' "$tmp/cmake.log") || fail "./run built nothing: $(cat "$tmp/cmake.log" "$tmp/run.log")"
[ "$(printf '%s\n' "$build_line" | wc -l)" = 1 ] || fail "./run builds more than once: $build_line"
case " $build_line " in *" --target "*) ;; *) fail "./run builds every target: cmake $build_line" ;; esac
targets=$(printf '%s\n' "${build_line#* --target }" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
[ "$targets" = "OrvekResEdit orvek_demo orvek_demo_settings orvekres " ] || fail "./run builds: $targets"

# In the build: those targets need no test, benchmark or GoogleTest, and they
# do give the two programs and the demo files.
if [ -f "$build/build.ninja" ]; then
    # shellcheck disable=SC2086
    commands=$(ninja -C "$build" -t commands $targets) || fail "ninja does not know the targets: $targets"
    extra=$(printf '%s\n' "$commands" | grep -E '/(tests|bench)/|gtest|benchmark' | head -3)
    [ -z "$extra" ] || fail "./run's targets build tests or benchmarks: $extra"
    for output in '-o OrvekResEdit ' '-o orvekres ' 'orvek_make_demo '; do
        printf '%s\n' "$commands" | grep -qF -- "$output" || fail "./run's targets do not make '$output'"
    done
fi
echo "./run builds: $targets"
