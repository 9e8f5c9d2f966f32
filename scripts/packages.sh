# Debian packages the build and the tests need, and a check that installs the
# missing ones when run as root, or names them and stops otherwise.

# Every build compiles the core against utfcpp (libutfcpp-dev, header-only;
# the Windows and browser lists below name it too); sources without git are
# dated by their changelog with dpkg-parsechangelog (dpkg-dev).
BUILD_PACKAGES=(cmake g++ make qt6-base-dev libgl-dev fonts-liberation2 libutfcpp-dev dpkg-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev locales xvfb xdotool x11-utils
  at-spi2-core python3-pyatspi dbus
  desktop-file-utils appstream file lintian man-db groff-base python3-xlib openbox
  python3-psutil python3-pil
  qt6-qpa-plugins qt6-gtk-platformtheme
  clang libclang-rt-14-dev valgrind xclip
  weston qt6-wayland libweston-10-dev pkg-config
  g++-mingw-w64-x86-64-posix)
# The screen reader test (tests/screen_reader): Orca, speaking through
# speech-dispatcher's generic module into a file; without recommends, which
# would add a speech synthesiser (espeak-ng), sound icons and a braille
# display driver the test never uses.
SCREEN_READER_PACKAGES=(orca speech-dispatcher)
# The start-up benchmark, bench/startup/run.sh.
BENCH_PACKAGES=(libbenchmark-dev xvfb valgrind)
# The soak of the end-to-end tests under load (tests/soak.sh; not CI's).
SOAK_PACKAGES=(stress-ng)
# The Windows cross build and its tests under Wine; installed without
# recommends (ensure_packages --no-recommends), which would add about a
# hundred packages the build never uses.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 libutfcpp-dev
  wine wine64 fonts-wine googletest icoutils xvfb xdotool python3-xlib x11-apps
  python3-psutil python3-pil python3-pefile wixl msitools faketime)
# The browser build (Debian's emscripten with its prebuilt libraries), the
# core's tests under node, and the toolkit's suites and the page's tests in
# the three engines (tests/web/lib/browsers.mjs, its npm packages installed
# by tests/web/npm-ci.sh): headless Chromium and Firefox ESR, and WebKitGTK's
# WebDriver with its MiniBrowser on Xvfb (GL by Mesa's drivers), its language
# from a locale built by localedef (locales); the labels' serif font.
# Without recommends, which would add d3 and numpy, and a desktop's worth of
# packages to the browsers.
WEB_PACKAGES=(emscripten binaryen nodejs libfast-float-dev libutfcpp-dev googletest
  chromium firefox-esr webkit2gtk-driver xvfb libgl1-mesa-dri locales
  fonts-liberation2)
# The release checks: hardening-check (devscripts) on the packaged program,
# and diffoscope for what differs between two builds of the packages
# (tests/reproducible/); installed without recommends, which would add
# hundreds of packages neither uses.
RELEASE_CHECK_PACKAGES=(devscripts diffoscope-minimal unzip)
# The pictures of README.md and docs/ (docs/pictures/make_pictures.py),
# made smaller with optipng; the programs they are taken of need what the
# builds and their tests need besides (Xvfb, Wine, Chromium).
PICTURE_PACKAGES=(optipng python3-pil xvfb)

# ensure_packages [--no-recommends] PACKAGE...
ensure_packages() {
  local missing=() pkg apt_options=()
  if [ "${1:-}" = --no-recommends ]; then
    apt_options=(--no-install-recommends)
    shift
  fi
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing Debian packages: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${apt_options[@]}" "${missing[@]}"
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install -y ${apt_options[*]} ${missing[*]}" >&2
    exit 1
  fi
}

# ensure_web_packages: WEB_PACKAGES, then npm where node came without it.
# Debian's nodejs has no npm; NodeSource's brings its own and conflicts with
# Debian's npm package, so which one is needed shows only once nodejs is in.
ensure_web_packages() {
  ensure_packages --no-recommends "${WEB_PACKAGES[@]}"
  command -v npm >/dev/null || ensure_packages --no-recommends npm
}
