// Desktop files come from every package and every user's own folder. The
// parser must take any bytes without fault, an entry's Name must be found
// for its own locale tags, and the autostart entry the program writes must
// read back as starting the program it names, whatever bytes the path holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/desktop/autostart_entry.h"
#include "platform/desktop/desktop_entry.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

// Whether Name[tag] is what the entry names itself for the locale `tag`:
// true unless the tag is no locale of a language (C, POSIX, none) or names
// an encoding, which the lookup leaves out.
bool isLanguageTag(std::string_view tag) {
  const std::string_view base = tag.substr(0, tag.find('@'));
  if (base.find('.') != std::string_view::npos) return false;
  const std::string_view language = base.substr(0, base.find('_'));
  return !language.empty() && language != "C" && language != "POSIX";
}

std::string_view baseName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto entry = parseDesktopEntry(bytes)) {
    check(entry->hidden || !entry->name.empty());
    for (const auto& [tag, name] : entry->localizedNames) {
      if (isLanguageTag(tag)) check(entry->nameFor(tag) == name);
    }
    for (const char* locale :
         {"", "C", "C.UTF-8", "POSIX", "de_DE.UTF-8@euro", "sr@latin", "pt_BR", "en"}) {
      (void)entry->nameFor(locale);
    }
  }

  // The same bytes as the program to start at login; a path's length adds
  // nothing past a few hundred bytes.
  const std::string program = "/opt/" + std::string(bytes.substr(0, 256));
  for (const bool switchedOff : {false, true}) {
    const auto entry = parseDesktopEntry(autostartEntryText(program, switchedOff));
    check(entry.has_value());
    check(entry->type == "Application" && entry->name == "Noeda");
    check(entry->hidden == switchedOff && !entry->autostartDisabled);
    // "env" itself is read as the prefix of another program.
    if (baseName(program) != "env") check(entry->execProgram == baseName(program));
  }
  return 0;
}
