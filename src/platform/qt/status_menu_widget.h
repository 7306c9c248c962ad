#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/status_item.h"

class QMenu;

namespace noeda {

// Fills `menu` (emptied first) with `entries`; choosing an entry calls
// `chosen` with its id. A shortcut is only shown beside the label, never
// bound, as the entries ask.
void fillStatusMenu(QMenu& menu, const std::vector<StatusMenuEntry>& entries,
                    const std::function<void(const std::string& id)>& chosen);

}  // namespace noeda
