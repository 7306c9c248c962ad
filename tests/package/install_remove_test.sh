#!/usr/bin/env bash
# Installs the Debian package into a throwaway root with dpkg --root (under
# fakeroot when not root), never into this machine's own system; runs the
# installed program, finds its desktop entry and icons as a desktop does,
# checks the browsers' host manifests; then purges it and checks that
# nothing of it is left.
#
#   install_remove_test.sh PACKAGE.deb VERSION LOOKUP MANIFEST-WRITER
set -euo pipefail
deb=$1 version=$2 lookup=$3 writer=$4
started=$SECONDS

work=$(mktemp -d "${TMPDIR:-/tmp}/noeda-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/var/log" "$work/home" \
  "$work/runtime"
chmod 0700 "$work/runtime"
: >"$admin/status"
: >"$admin/available"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() { echo "--- $*"; }

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)
# The root holds no other package, so the dependencies cannot be there (the
# warnings about each go to a log); dpkg's own log goes into the root too,
# not to the machine's. dpkg wants the system folders on PATH, which a user's
# PATH may lack.
in_root() {
  if ! PATH=$PATH:/usr/sbin:/sbin "${as_root[@]}" dpkg --root="$root" --admindir="$admin" --log="$root/var/log/dpkg.log" \
    --force-depends --force-not-root "$@" >"$work/dpkg.out" 2>&1; then
    cat "$work/dpkg.out"
    return 1
  fi
}
package_status() {
  dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' noeda 2>/dev/null || true
}
# The program and the lookups see only the root's files and a home of their own.
run_clean() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    QT_QPA_PLATFORM=offscreen "$@"
}

step "install $deb into $root"
in_root --install "$deb"
[[ $(package_status) == "install ok installed $version" ]] || fail "dpkg says: $(package_status)"
conffiles=$(dpkg-query --admindir="$admin" -W -f='${Conffiles}' noeda)
[[ $conffiles == *"/etc/chromium/native-messaging-hosts/com.noeda.browser.json "* ]] ||
  fail "the Chromium manifest is no conffile: $conffiles"

step "the installed program"
version_line=$(run_clean "$root/usr/bin/noeda" --version) || fail "noeda --version failed"
[[ $version_line == "Noeda v$version "* ]] || fail "noeda --version printed: $version_line"
# Drawing the dashboard loads the views' module and the QML modules: the
# program finds its parts in lib/noeda below its own prefix.
if run_clean "$root/usr/bin/noeda" --screenshot "$work/shots" >"$work/shots.log" 2>&1; then
  shots=$(find "$work/shots" -name '*.png' | wc -l)
  [[ $shots -ge 10 ]] || fail "noeda --screenshot drew $shots images"
else
  cat "$work/shots.log"
  fail "noeda --screenshot failed"
fi
# The status bars' modes, with no program running: the stored count, marked
# off; --follow goes through the installed helper.
status_line=$(run_clean "$root/usr/bin/noeda" --status) || fail "noeda --status failed"
[[ $status_line == "0 (off)" ]] || fail "noeda --status printed: $status_line"
follow_line=$(run_clean "$root/usr/bin/noeda" --follow --format=json) || fail "noeda --follow failed"
[[ $follow_line == *'"class":"off"'* ]] || fail "noeda --follow printed: $follow_line"
for part in lib/noeda/noeda-fetch lib/noeda/noeda-cli lib/noeda/noeda-browser-host; do
  [[ -x $root/usr/$part ]] || fail "/usr/$part is not an installed program"
done

[[ -f $root/usr/share/dbus-1/interfaces/com.noeda.Noeda1.xml ]] ||
  fail "the bus interface's description is not installed"
extension=$root/usr/share/gnome-shell/extensions/noeda@noeda.com
for file in extension.js metadata.json com.noeda.ShellWindows1.xml; do
  [[ -f $extension/$file ]] || fail "the GNOME Shell extension's $file is not installed"
done
grep -q '"uuid": "noeda@noeda.com"' "$extension/metadata.json" ||
  fail "the GNOME Shell extension's metadata does not name its folder"

step "the desktop entry and the icons, found by their names"
entry=$root/usr/share/applications/com.noeda.Noeda.desktop
grep -qx 'Exec=/usr/bin/noeda' "$entry" || fail "the desktop entry's Exec is not /usr/bin/noeda"
grep -qx 'Icon=com.noeda.Noeda' "$entry" || fail "the desktop entry's Icon is not com.noeda.Noeda"
found=$(run_clean "$lookup" com.noeda.Noeda com.noeda.Noeda com.noeda.Noeda-symbolic) || true
echo "$found"
grep -qx 'desktop-entry com.noeda.Noeda name=Noeda exec=noeda' <<<"$found" ||
  fail "the desktop entry was not found as it should be"
themes=$root/usr/share/icons/hicolor
icons=(scalable/apps/com.noeda.Noeda.svg symbolic/apps/com.noeda.Noeda-symbolic.svg)
for size in 16 22 24 32 48 64 128 256; do icons+=("${size}x$size/apps/com.noeda.Noeda.png"); done
for icon in "${icons[@]}"; do
  name=${icon##*/}
  grep -qxF "icon ${name%.*} $themes/$icon" <<<"$found" || fail "not found: $themes/$icon"
done

# The metadata beside what it names: the desktop entry it launches.
appstreamcli validate-tree --no-net "$root" >"$work/appstream.out" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/appstream.out")"

step "the browsers' host manifests"
host=/usr/lib/noeda/noeda-browser-host
for manifest in chromium:etc/chromium/native-messaging-hosts \
  firefox:usr/lib/mozilla/native-messaging-hosts; do
  family=${manifest%%:*} folder=$root/${manifest#*:}
  "$writer" "$family" "$host" "$work/$family.json"
  cmp "$work/$family.json" "$folder/com.noeda.browser.json" ||
    fail "the $family manifest differs from what the program writes"
done

step "purge"
in_root --purge noeda
status=$(package_status)
[[ -z $status || $status == "unknown ok not-installed "* || $status == *" not-installed "* ]] ||
  fail "dpkg still knows it: $status"
left=$(cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*' \
  ! -path ./var/log ! -path './var/log/dpkg.log')
[[ -z $left ]] || fail "left in the root: $left"
left=$(find "$admin/info" -name 'noeda.*')
[[ -z $left ]] || fail "left in dpkg's records: $left"
found=$(run_clean "$lookup" com.noeda.Noeda com.noeda.Noeda com.noeda.Noeda-symbolic) || true
[[ $(grep -c ' none$' <<<"$found") -eq 3 ]] || fail "still found after the purge: $found"

echo "install, checks and purge took $((SECONDS - started)) s"
[[ $failures -eq 0 ]]
