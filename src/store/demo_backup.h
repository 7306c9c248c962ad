#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// The user's stored values that the demo data set replaces, by storage key:
// a day's sessions as their stored bytes, a recovery value as the decimal
// text of the integer.
using DemoBackup = std::map<std::string, std::string, std::less<>>;

// A JSON object from key to the Base64 of the bytes.
std::string encodeDemoBackup(const DemoBackup& backup);

// Nothing unless the text is a JSON object whose members are all strings of
// valid Base64.
std::optional<DemoBackup> decodeDemoBackup(std::string_view json);

// The integer a recovery entry holds: plain decimal JSON, nothing else.
std::optional<std::int64_t> decodeBackupInteger(std::string_view bytes);

}  // namespace noeda
