#include "ui/appearance.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

#include "ui/color_scheme_portal.h"

namespace noeda::ui {
namespace {

bool paletteLooksDark() {
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

Appearance& Appearance::instance() {
  static Appearance* appearance = new Appearance;
  return *appearance;
}

Appearance* Appearance::create(QQmlEngine*, QJSEngine*) {
  auto* appearance = &instance();
  QQmlEngine::setObjectOwnership(appearance, QQmlEngine::CppOwnership);
  return appearance;
}

void Appearance::followDesktop() {
  if (portal_) return;
  setDesktopDark(paletteLooksDark());
  portal_ = new ColorSchemePortal(QDBusConnection::sessionBus(), this);
  connect(portal_, &ColorSchemePortal::schemeChanged, this,
          [this](ColorSchemePortal::Scheme scheme) {
            if (scheme == ColorSchemePortal::Scheme::noPreference) {
              setDesktopDark(paletteLooksDark());
            } else {
              setDesktopDark(scheme == ColorSchemePortal::Scheme::dark);
            }
          });
  portal_->start();
}

void Appearance::setChoice(Choice choice) { update(choice, desktopDark_); }

void Appearance::setDesktopDark(bool dark) { update(choice_, dark); }

bool Appearance::dark() const {
  switch (choice_) {
    case Choice::light:
      return false;
    case Choice::dark:
      return true;
    case Choice::followDesktop:
      break;
  }
  return desktopDark_;
}

const Palette& Appearance::palette() const { return dark() ? darkPalette() : lightPalette(); }

QColor Appearance::named(const QString& name) const {
  const auto found = namedColorFromName(name.toStdString());
  return found ? color(*found) : QColor(Qt::transparent);
}

void Appearance::update(Choice choice, bool desktopDark) {
  const bool wasDark = dark();
  const bool choiceChanged = choice != choice_;
  choice_ = choice;
  desktopDark_ = desktopDark;
  if (choiceChanged || wasDark != dark()) emit changed();
}

}  // namespace noeda::ui
