#include "ui/symbols.h"

#include "ui/symbol_table.h"
#include "ui/ui_fonts.h"

namespace noeda::ui {

QString Symbols::family() const { return symbolFamily; }

QString Symbols::ligature(const QString& name) const {
  const auto ligature = ligatureFor(name.toStdString());
  if (!ligature) return {};
  return QString::fromUtf8(ligature->data(), static_cast<qsizetype>(ligature->size()));
}

}  // namespace noeda::ui
