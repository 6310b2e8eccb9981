#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds and starts the program
# ./build.sh test  installs what is missing, builds and runs every test
# ./build.sh build only installs and builds
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache mold clang-format
  qt6-base-dev qt6-svg-dev qt6-positioning-dev qcoro-qt6-dev libgl-dev
  libsqlitecpp-dev libsqlite3-dev libmpv-dev zlib1g-dev libdeflate-dev libbrotli-dev libicu-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n qt6-l10n-tools
  monajat-data libgweather-4-common tzdata fonts-hosny-amiri
  libsecret-1-0 ffmpeg
  xvfb xauth fonts-noto-core
  sox libsox-fmt-base libsox-fmt-mp3 espeak-ng
  dbus dbus-daemon
  brotli qt6-image-formats-plugins libturbojpeg0-dev
  poppler-utils
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm fetches the icon font once; any npm on the PATH will do.
  command -v npm >/dev/null || missing+=(npm)
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# SANITIZE=address,undefined builds in a folder of its own (the normal
# build is left as it is) and runs every program, the build-time tools and
# the tests, under the sanitizers: any report fails what produced it.
SANITIZE=${SANITIZE:-}
if [[ -n $SANITIZE ]]; then
  BUILD_DIR=${BUILD_DIR:-build-sanitize}
  # Leaks inside libraries we only call (font lookup, the audio back end,
  # the bus, the prebuilt speech recogniser) are theirs to mend; ours are
  # never listed.
  export LSAN_OPTIONS="suppressions=$PWD/testing/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/testing/sanitizer/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  CTEST_TIMEOUT=${CTEST_TIMEOUT:-900}
fi
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths inside the tree are hashed relative to it, so clones share hits.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

build() {
  install_missing
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DSABELUNE_SANITIZE="$SANITIZE" >/dev/null
  # Headers picked up by a re-glob are not always scanned by moc in an
  # existing build folder; dropping the scan stamps makes every build look.
  rm -f "$BUILD_DIR"/*_autogen/timestamp
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

case "${1:-run}" in
  build)
    build
    ;;
  test)
    build
    cd "$BUILD_DIR"
    # The program's tests spend a quarter of their time waiting on its own
    # timers and animations, so a quarter more of them than cores keeps
    # the cores busy; on a small machine it is one each.
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$((JOBS + JOBS / 4))" \
      ${CTEST_TIMEOUT:+--timeout "$CTEST_TIMEOUT"} ${CTEST_ARGS:-}
    ;;
  run)
    build
    shift || true
    if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
      exec "$BUILD_DIR/Sabelune" "$@"
    elif command -v xvfb-run >/dev/null; then
      echo "No display: starting under xvfb-run"
      exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/Sabelune" "$@"
    else
      echo "No display found. Start it from a desktop session with: $BUILD_DIR/Sabelune" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
