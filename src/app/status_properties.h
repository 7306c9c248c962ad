#pragma once

#include <QVariantMap>

#include "app/status_line.h"

namespace noeda {

// A status bar's snapshot from the properties of the running program's
// com.noeda.Noeda1 interface (GetAll's answer,
// or the values one PropertiesChanged brought). A level the interface does
// not name comes from the saturation; a missing text or tooltip from the
// total.
StatusSnapshot statusFromProperties(const QVariantMap& properties);

}  // namespace noeda
