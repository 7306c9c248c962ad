#pragma once

#include <optional>
#include <string>

namespace noeda {

// The native-messaging host's name, as the browsers' manifests and the
// extension call it.
inline constexpr const char* browserHostName = "com.noeda.browser";
// The host manifest's file name in each browser's folder.
inline constexpr const char* browserHostManifestFile = "com.noeda.browser.json";
// The extension's ID in the Chromium family: derived from the public key
// in its manifest (the first 128 bits of the key's SHA-256, written with the
// letters a to p), so it is the same in every browser and on every machine.
inline constexpr const char* chromiumExtensionID = "maooacelemacgnedehgpahfejolhjajc";
// The extension's ID in Firefox (browser_specific_settings.gecko.id).
inline constexpr const char* firefoxExtensionID = "browser-bridge@noeda.com";

// The bridge's socket: "noeda/browser-bridge.sock" in $XDG_RUNTIME_DIR;
// none without a usable runtime folder (unset or relative).
std::optional<std::string> browserBridgeSocketPath();

}  // namespace noeda
