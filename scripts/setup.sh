#!/usr/bin/env bash
# Installs the Debian 12 packages Noeda needs to build, run and test.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the source checks of the test command
  clang-format
  # the fuzzers: clang with libFuzzer and the sanitizers' runtimes, and the
  # symbolizer that puts file and line into their reports
  clang libclang-rt-14-dev llvm
  # libraries
  qt6-base-dev libicu-dev libsqlite3-dev libsimdjson-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-res0-dev libxcb-xinput-dev
  libxcb-screensaver0-dev libxcb-sync-dev libcurl4-openssl-dev libgcrypt20-dev libssl-dev
  # Wayland: the client library, the scanner and the protocol descriptions
  libwayland-dev wayland-protocols plasma-wayland-protocols
  # the QML views: Qt Quick with its tools and modules, and the fonts they draw in
  qt6-declarative-dev qt6-declarative-dev-tools qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtqml-workerscript qml6-module-qttest
  fonts-material-design-icons-iconfont fonts-lato fonts-jetbrains-mono
  # tests and benchmarks; mandoc checks the manual page
  libgtest-dev libgmock-dev libbenchmark-dev mandoc
  # the browser extension's end-to-end tests run Debian's Chromium and Firefox ESR
  chromium firefox-esr
  # integration tests: a private session bus, a display and a notification daemon
  dbus dbus-x11 xvfb xauth dunst openbox xdotool xterm x11-utils procps git
  # the Wayland workspace tests: a headless wlroots compositor, and headless
  # KWin for Plasma's window list (without its recommends: it draws with the
  # processor and needs no Plasma desktop); Qt's Wayland platform, on which
  # the program runs there
  sway kwin-wayland qt6-wayland
  # the Wayland clipboard: wl-copy as the program's fallback, wl-paste reading it back in tests
  wl-clipboard
  # the clipboard test reads the clipboard as another program would
  xclip
  # the status item: a real StatusNotifierWatcher, and the font its brain icon is drawn from
  haskell-status-notifier-item-utils fonts-material-design-icons-iconfont
  # the program's panel item read as a host reads it (gdbus), and a small XEmbed
  # system tray for the fallback without a watcher (wmdocker needs only Xlib and GLib)
  libglib2.0-bin wmdocker
  # the GNOME workspace's tests: headless GNOME Shell with the extension, and
  # Mutter alone for its idle monitor
  gnome-shell mutter
  # the extension's module form, checked as JavaScript where no GNOME 45 runs
  nodejs
  # the Debian package: its icons drawn, its dependencies found, its checks,
  # and the install test into a throwaway root
  librsvg2-bin dpkg-dev file fakeroot lintian desktop-file-utils appstream
  # the update path: the package handed to the desktop's installer by xdg-open
  xdg-utils
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; refresh only when needed.
if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
