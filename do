#!/usr/bin/env bash
# Ombrel's one entry point for a fresh Debian 12 machine.
#   ./do setup        install every package the build, the programs and the tests need
#   ./do build        configure and build into build/ (the program folder), tests included
#   ./do test         setup, build from scratch into build-test/, run every test but the large
#   ./do test-large   setup, build into build-test/, run the large tests (files past 4 GB: slow,
#                     about 11 GB of free disk)
#   ./do run [ARGS]   setup, build the programs only, then run ombrel-cli with ARGS; without
#                     ARGS start ombrel with a sample clip (no display: re-encode the sample
#                     clip with ombrel-cli instead)
#   ./do screenshots  setup, build the programs, render every window with the sample clip under
#                     Xvfb at scale 1 and 2 into build/screenshots/scale{1,2}/, and in Polish
#                     and German into build/screenshots/{pl,de}/
#   ./do package      setup, build the programs for /usr and make the Debian package
#                     build-package/ombrel_<version>_<arch>.deb, checked by lintian
#   ./do package-check  as root: install that package, re-encode the sample clip with the
#                     installed ombrel-cli, remove the package and check nothing of it is left
#   ./do format       format every source with clang-format
#   ./do fuzz [SECONDS [TARGET...]]  install clang, build the libFuzzer targets into
#                     build-fuzz/ and run each (or the ones named: avs, source, joblist, registry,
#                     subtitles) for SECONDS (default 600, or $OMBREL_FUZZ_SECONDS); crashes are
#                     kept in build-fuzz/crashes/<target>/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    # build
    cmake ninja-build g++ binutils pkg-config clang-format ccache
    # Qt: the main program, the command-line front end, the platform layer
    qt6-base-dev qt6-multimedia-dev
    # FFmpeg libraries for the companions and the frame grabber
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    # subtitles and the fonts their styles look for
    libass-dev fonts-dejavu-core fonts-liberation
    # codecs and tools the pipeline drives
    libxvidcore-dev lame
    # languages
    libboost-locale-dev gettext
    # tests
    libgtest-dev libgmock-dev xvfb xauth ffmpeg desktop-file-utils x11-utils libxcb1-dev
    # benchmarks (parallel runs a batch of jobs two at a time)
    hyperfine parallel
    # the preview player's tests and benchmark play into PulseAudio's null sink
    pulseaudio
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

setup() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    local launcher=()
    # ccache lets a fresh clone reuse the objects an earlier build of the same sources compiled,
    # wherever the clone lies: paths are hashed relative to the folder above it.
    if command -v ccache >/dev/null; then
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")} CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
    # Ninja's own status line ("[n/N] Building ...") shows how far the build has come.
    cmake --build "$dir"
}

# A generated sample clip, 20 s of 640x480 with MP3 sound, made once.
sample_clip() {
    local sample=build/sample/sample.avi
    # FFmpeg's own MPEG-4 tag reads as an unknown codec in the Data panel; a clip made before the
    # XviD tag was given is made again so the first look shows a known codec.
    if [ ! -f "$sample" ] ||
        [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string \
            -of csv=p=0 "$sample" 2>/dev/null)" != XVID ]; then
        mkdir -p build/sample
        ffmpeg -nostdin -v error -y \
            -f lavfi -i "testsrc2=size=640x480:rate=25,noise=alls=3:allf=t" \
            -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 20 \
            -c:v mpeg4 -vtag XVID -q:v 3 -c:a libmp3lame -b:a 128k "$sample"
    fi
    echo "$sample"
}

jobs_for_tests() {
    nproc 2>/dev/null || echo 2
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
setup)
    setup
    ;;
build)
    configure_and_build build -DBUILD_TESTING=ON
    ;;
test)
    setup
    rm -rf build-test
    configure_and_build build-test -DBUILD_TESTING=ON
    ctest --test-dir build-test --output-on-failure -j "$(jobs_for_tests)" -LE large "$@"
    ;;
test-large)
    setup
    configure_and_build build-test -DBUILD_TESTING=ON
    ctest --test-dir build-test --output-on-failure -L large "$@"
    ;;
run)
    setup
    # Only what runs: the tests and the benchmarks are left out.
    configure_and_build build -DBUILD_TESTING=OFF
    if [ $# -gt 0 ]; then
        exec build/ombrel-cli "$@"
    fi
    sample=$(sample_clip)
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec build/ombrel "$sample"
    fi
    echo "No display: re-encoding the sample clip with ombrel-cli instead of starting the window."
    exec build/ombrel-cli encode "$sample" --size 5 --output build/sample/sample_new.avi --yes
    ;;
package)
    setup
    PACKAGES=(dpkg-dev fakeroot lintian file)
    setup
    configure_and_build build-package -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
    rm -f build-package/ombrel_*.deb
    (cd build-package && cpack -G DEB)
    deb=$(ls build-package/ombrel_*.deb)
    lintian --fail-on error,warning --suppress-tags-from-file data/lintian-exceptions "$deb"
    echo "$deb"
    ;;
package-check)
    deb=$(ls build-package/ombrel_*.deb 2>/dev/null) || {
        echo "No package yet: run ./do package first." >&2
        exit 1
    }
    sample=$(sample_clip)
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
    installed=$(dpkg-query -L ombrel)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
        /usr/bin/ombrel-cli encode "$sample" --size 5 --output "$work/sample_new.avi" --yes
    ffprobe -v error -show_entries stream=codec_tag_string -of csv=p=0 "$work/sample_new.avi"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ombrel
    left=0
    while IFS= read -r path; do
        # Folders the package shares with others (/usr/bin, /usr/share/...) stay; its own go.
        if [ -d "$path" ] && [[ "$path" != /usr/lib/ombrel* && "$path" != /usr/share/doc/ombrel ]]; then
            continue
        fi
        if [ -e "$path" ] || [ -L "$path" ]; then
            echo "left behind: $path"
            left=1
        fi
    done <<<"$installed"
    [ "$left" -eq 0 ] && echo "The package installed, re-encoded the sample and left nothing behind."
    exit "$left"
    ;;
screenshots)
    setup
    configure_and_build build -DBUILD_TESTING=OFF
    sample=$(sample_clip)
    # A home of their own, so the screenshots neither read nor change the user's settings.
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    # English at both scales, then every window once in each language with a catalogue.
    for shot in "en_GB 1 scale1" "en_GB 2 scale2" "pl 1 pl" "de 1 de"; do
        read -r language scale folder <<<"$shot"
        rm -rf "$home/config" "$home/data"
        LANGUAGE=$language XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
            QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 $((1280 * scale))x$((1024 * scale))x24" \
            build/ombrel-screenshots "build/screenshots/$folder" "$sample"
    done
    ;;
format)
    git ls-files '*.cpp' '*.h' | xargs clang-format -i
    ;;
fuzz)
    setup
    PACKAGES=(clang libclang-rt-14-dev)
    setup
    seconds=${1:-${OMBREL_FUZZ_SECONDS:-600}}
    [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || {
        echo "usage: ./do fuzz [SECONDS per target [TARGET...]]" >&2
        exit 2
    }
    [ $# -gt 0 ] && shift
    # The targets named after the time, or every one.
    homes=()
    for name in "$@"; do
        [ -d "fuzz/$name" ] || {
            echo "No fuzz target $name (the folders of fuzz/ name them)." >&2
            exit 2
        }
        homes+=("fuzz/$name/")
    done
    [ ${#homes[@]} -gt 0 ] || homes=(fuzz/*/)
    # The fuzz targets are a project of their own (fuzz/CMakeLists.txt): only the parsers they
    # test are compiled, all of them with the sanitizers, so nothing links without the runtime.
    launcher=()
    if command -v ccache >/dev/null; then
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")} CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${launcher[@]}"
    cmake --build build-fuzz
    # Each target reads its committed seeds and grows a scratch copy; what it finds stays in
    # build-fuzz/crashes/<target>/ until someone moves it into fuzz/<target>/crashes/.
    summary=()
    found=0
    for home in "${homes[@]}"; do
        name=$(basename "$home")
        [ -x "build-fuzz/fuzz_$name" ] || continue
        scratch=build-fuzz/corpus/$name
        crashes=build-fuzz/crashes/$name
        mkdir -p "$scratch" "$crashes"
        options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048
            -artifact_prefix="$crashes/" -print_final_stats=1)
        [ -f "$home$name.dict" ] && options+=(-dict="$home$name.dict")
        echo "== fuzz_$name for $seconds s"
        # The fuzzer's own lines go to the log; its start, its pulses, its end and any finding
        # are shown as it runs.
        set +e +o pipefail
        "build-fuzz/fuzz_$name" "${options[@]}" "$scratch" "$home"corpus 2>&1 |
            tee "build-fuzz/$name.log" |
            grep --line-buffered -E '^#[0-9]+[[:space:]]+(INITED|pulse|DONE)|ERROR|SUMMARY|Test unit written'
        status=${PIPESTATUS[0]}
        set -e -o pipefail
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$name.log" | tail -1 || true)
        corpus=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|INITED|NEW|REDUCE)' "build-fuzz/$name.log" |
            tail -1 | sed -n 's/.* corp: \([0-9]*\/[^ ]*\).*/\1/p' || true)
        grown=$(find "$scratch" -type f | wc -l)
        if [ "$status" -eq 0 ]; then
            verdict="no crash"
        else
            verdict="CRASH (exit $status), kept in $crashes/"
            found=1
        fi
        summary+=("fuzz_$name: ${runs:-?} runs, corpus ${corpus:-?} (units/bytes), $grown new in $scratch/, $verdict")
    done
    echo "== Fuzzing summary ($seconds s each; logs in build-fuzz/<target>.log)"
    printf '%s\n' "${summary[@]}"
    exit "$found"
    ;;
*)
    sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
    [ -z "$command" ] || exit 2
    ;;
esac
