#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace noeda::ui {

// The symbol table for QML: `Symbols.ligature("bolt.fill")` is the text that
// draws the symbol in `Symbols.family`.
class Symbols : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString family READ family CONSTANT)

 public:
  using QObject::QObject;

  QString family() const;
  // Empty for a name the table lacks: the view then draws nothing.
  Q_INVOKABLE QString ligature(const QString& name) const;
};

}  // namespace noeda::ui
