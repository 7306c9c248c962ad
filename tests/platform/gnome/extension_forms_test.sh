#!/usr/bin/env bash
# The extension's two forms as the shells read them: each parses as what it
# is (a script for GNOME 43 and 44, a module from 45), its metadata names
# its folder and the shells it is for, and it ships the interface it exports.
# Only GNOME 43 runs here, so the module form is checked, not run.
# Usage: extension_forms_test.sh LEGACY_FOLDER ESM_FOLDER INTERFACE_XML
set -euo pipefail
legacy=$1 esm=$2 interface=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v node >/dev/null || { echo "node is not installed; skipping"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

node --check "$legacy/extension.js" || fail "the imports form does not parse as a script"
grep -q '^function init()' "$legacy/extension.js" || fail "the imports form has no init()"
cp "$esm/extension.js" "$work/extension.mjs"
node --check "$work/extension.mjs" || fail "the module form does not parse as a module"
grep -q '^export default class' "$esm/extension.js" || fail "the module form exports no class"
grep -q 'imports\.' "$esm/extension.js" && fail "the module form uses imports"

check_metadata() {
  local folder=$1 versions=$2
  node -e '
    const m = JSON.parse(require("fs").readFileSync(process.argv[1] + "/metadata.json", "utf8"));
    const folder = require("path").basename(process.argv[1]);
    if (m.uuid !== folder) throw new Error("uuid " + m.uuid + " is not its folder " + folder);
    if (m["shell-version"].join(" ") !== process.argv[2]) throw new Error("shell-version " + m["shell-version"]);
  ' "$folder" "$versions" || fail "$folder/metadata.json"
  cmp -s "$folder/com.noeda.ShellWindows1.xml" "$interface" || fail "$folder ships another interface"
}
check_metadata "$legacy" "43 44"
check_metadata "$esm" "45 46 47 48"
echo "both forms pass"
