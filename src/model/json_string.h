#pragma once

#include <string>
#include <string_view>

namespace noeda {

// Appends `text` as a JSON string: in double quotes, with the quote, the
// backslash and every control character escaped (by letter where JSON has
// one), and bytes that are not UTF-8 written as U+FFFD, so whatever is
// written reads back. Runs of plain text are copied whole: a stored day
// holds hundreds of names.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace noeda
