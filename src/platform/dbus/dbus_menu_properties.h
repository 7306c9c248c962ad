#pragma once

#include <QStringList>
#include <QVariantMap>
#include <string>

#include "model/status_item.h"

namespace noeda {

// The com.canonical.dbusmenu properties of one entry: "label" (underscores
// doubled, since a single one marks a mnemonic), "enabled", "type" for a
// separator and "shortcut" where the entry has one.
QVariantMap dbusMenuProperties(const StatusMenuEntry& entry);

// A displayed shortcut such as "Ctrl+," as the protocol's key chord:
// modifier names then the key's name, {"Control", "comma"}. Empty for none.
QStringList dbusMenuShortcut(const std::string& shortcut);

// Only the properties named in `names`; all of them when `names` is empty.
QVariantMap selectProperties(const QVariantMap& properties, const QStringList& names);

}  // namespace noeda
