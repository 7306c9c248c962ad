#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>

#include "model/named_color.h"
#include "ui/palette_table.h"

class QQmlEngine;
class QJSEngine;

namespace noeda::ui {

class ColorSchemePortal;

// The light or dark appearance and its colours, one instance for the
// process (QML's `Appearance` is the same object). It follows the desktop's
// colour scheme, else the lightness of the Qt palette, unless forced, as for
// rendering screenshots and tests.
class Appearance : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(Choice choice READ choice WRITE setChoice NOTIFY changed)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
  Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY changed)
  Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
  Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
  Q_PROPERTY(QColor gray READ gray NOTIFY changed)
  Q_PROPERTY(QColor blue READ blue NOTIFY changed)
  Q_PROPERTY(QColor cyan READ cyan NOTIFY changed)
  Q_PROPERTY(QColor green READ green NOTIFY changed)
  Q_PROPERTY(QColor yellow READ yellow NOTIFY changed)
  Q_PROPERTY(QColor orange READ orange NOTIFY changed)
  Q_PROPERTY(QColor red READ red NOTIFY changed)
  Q_PROPERTY(QColor purple READ purple NOTIFY changed)

 public:
  enum class Choice { followDesktop, light, dark };
  Q_ENUM(Choice)

  static Appearance& instance();
  // For the QML engine: the process's instance, which the engine must not own.
  static Appearance* create(QQmlEngine*, QJSEngine*);

  // Starts following the desktop's colour scheme through the settings
  // portal on the session bus. Needs the QGuiApplication.
  void followDesktop();

  Choice choice() const { return choice_; }
  void setChoice(Choice choice);
  // What the desktop asks for when nothing is forced.
  void setDesktopDark(bool dark);

  bool dark() const;
  const Palette& palette() const;
  QColor color(NamedColor name) const { return palette().color(name); }
  // A colour by the name the core gives it ("orange"); transparent when unknown.
  Q_INVOKABLE QColor named(const QString& name) const;

  QColor windowBackground() const { return palette().windowBackground; }
  QColor controlBackground() const { return palette().controlBackground; }
  QColor primaryText() const { return palette().primaryText; }
  QColor secondaryText() const { return palette().secondaryText; }
  QColor primary() const { return color(NamedColor::primary); }
  QColor secondary() const { return color(NamedColor::secondary); }
  QColor gray() const { return color(NamedColor::gray); }
  QColor blue() const { return color(NamedColor::blue); }
  QColor cyan() const { return color(NamedColor::cyan); }
  QColor green() const { return color(NamedColor::green); }
  QColor yellow() const { return color(NamedColor::yellow); }
  QColor orange() const { return color(NamedColor::orange); }
  QColor red() const { return color(NamedColor::red); }
  QColor purple() const { return color(NamedColor::purple); }

 signals:
  void changed();

 private:
  Appearance() = default;
  void update(Choice choice, bool desktopDark);

  Choice choice_ = Choice::followDesktop;
  bool desktopDark_ = false;
  ColorSchemePortal* portal_ = nullptr;
};

}  // namespace noeda::ui
