// The extension's manifests, as the browsers will read them: the Chromium
// family's from the source folder, Firefox's as the build made it.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/sha256.h"
#include "platform/browser/bridge_names.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

const std::filesystem::path chromiumFolder = NOEDA_EXTENSION_DIR;
const std::filesystem::path firefoxFolder = NOEDA_FIREFOX_EXTENSION_DIR;

std::string base64Decode(std::string_view text) {
  std::string bytes;
  unsigned int buffer = 0;
  int bits = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '=') break;
    if (value < 0) {
      ADD_FAILURE() << "not base64: '" << c << "'";
      return {};
    }
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

// What the Chromium family does with a manifest's key: SHA-256 of the DER
// bytes, the first 32 hexadecimal digits written with the letters a to p.
std::string chromiumIDOfKey(std::string_view base64Key) {
  std::string id = sha256Hex(base64Decode(base64Key)).substr(0, 32);
  for (char& c : id) {
    c = static_cast<char>('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
  }
  return id;
}

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

class Manifest {
 public:
  explicit Manifest(const std::filesystem::path& path) {
    const auto result = parser_.load(path.string());
    if (result.error()) {
      ADD_FAILURE() << path << ": " << simdjson::error_message(result.error());
      return;
    }
    if (result.value_unsafe().get_object().get(root_)) ADD_FAILURE() << path << " is no object";
  }

  bool has(std::string_view pointer) const { return !root_.at_pointer(pointer).error(); }
  std::string string(std::string_view pointer) const {
    std::string_view value;
    if (root_.at_pointer(pointer).get_string().get(value)) {
      ADD_FAILURE() << "no string at " << pointer;
    }
    return std::string(value);
  }
  std::vector<std::string> strings(std::string_view pointer) const {
    std::vector<std::string> values;
    simdjson::dom::array array;
    if (root_.at_pointer(pointer).get_array().get(array)) {
      ADD_FAILURE() << "no array at " << pointer;
      return values;
    }
    for (const auto element : array) {
      std::string_view value;
      if (element.get_string().get(value)) ADD_FAILURE() << "not a string in " << pointer;
      values.emplace_back(value);
    }
    return values;
  }
  std::int64_t number(std::string_view pointer) const {
    std::int64_t value = 0;
    if (root_.at_pointer(pointer).get_int64().get(value))
      ADD_FAILURE() << "no integer at " << pointer;
    return value;
  }
  std::set<std::string> keys() const {
    std::set<std::string> names;
    for (const auto member : root_) names.emplace(member.key);
    return names;
  }
  std::string minified(std::string_view pointer) const {
    return simdjson::minify(root_.at_pointer(pointer).value_unsafe());
  }

 private:
  simdjson::dom::parser parser_;
  simdjson::dom::object root_;
};

TEST(ExtensionManifest, ChromiumKeyGivesTheIDTheHostManifestsName) {
  const Manifest manifest(chromiumFolder / "manifest.json");
  const std::string key = manifest.string("/key");
  EXPECT_EQ(chromiumIDOfKey(key), chromiumExtensionID);
  // One key: the published one is the manifest's.
  EXPECT_EQ(trimmed(readFile(chromiumFolder / "public_key.txt")), key);
}

TEST(ExtensionManifest, ChromiumRunsItsWorkerWithTabsAndNativeMessagingOnly) {
  const Manifest manifest(chromiumFolder / "manifest.json");
  EXPECT_EQ(manifest.number("/manifest_version"), 3);
  EXPECT_TRUE(std::filesystem::is_regular_file(chromiumFolder /
                                               manifest.string("/background/service_worker")));
  std::vector<std::string> permissions = manifest.strings("/permissions");
  std::sort(permissions.begin(), permissions.end());
  EXPECT_EQ(permissions, (std::vector<std::string>{"nativeMessaging", "tabs"}));
  // Any of these would let it reach pages or be reached by them.
  for (const char* key :
       {"host_permissions", "optional_permissions", "optional_host_permissions", "content_scripts",
        "externally_connectable", "web_accessible_resources"}) {
    EXPECT_FALSE(manifest.has(std::string("/") + key)) << key;
  }
}

TEST(ExtensionManifest, FirefoxHasItsIDAndRunsTheSameScriptAsAnEventPage) {
  const Manifest chromium(chromiumFolder / "manifest.json");
  const Manifest firefox(firefoxFolder / "manifest.json");

  EXPECT_EQ(firefox.string("/browser_specific_settings/gecko/id"), firefoxExtensionID);
  // Manifest V3 came with Firefox 109; ESR 115 is the oldest still shipped.
  const std::string minVersion =
      firefox.string("/browser_specific_settings/gecko/strict_min_version");
  const int major = std::atoi(minVersion.c_str());
  EXPECT_GE(major, 109) << minVersion;
  EXPECT_LE(major, 115) << minVersion;

  // Before 121 Firefox refuses a manifest that names a service worker.
  const std::string worker = chromium.string("/background/service_worker");
  EXPECT_EQ(firefox.minified("/background"), "{\"scripts\":[\"" + worker + "\"]}");
  EXPECT_EQ(readFile(firefoxFolder / worker), readFile(chromiumFolder / worker))
      << "the Firefox copy is stale";
  EXPECT_FALSE(firefox.has("/key"));

  for (const char* pointer :
       {"/manifest_version", "/name", "/version", "/description", "/permissions"}) {
    EXPECT_EQ(firefox.minified(pointer), chromium.minified(pointer)) << pointer;
  }
  std::set<std::string> expectedKeys = chromium.keys();
  expectedKeys.erase("key");
  expectedKeys.insert("browser_specific_settings");
  EXPECT_EQ(firefox.keys(), expectedKeys);
}

}  // namespace
}  // namespace noeda::test
