#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "model/login_item.h"

namespace noeda::ui {

// The "Launch at login" row: the switch's state and tooltip over the login
// item. The switch follows the system whenever the row asks (when shown and
// when the program becomes active) and after every change; a change that
// fails is logged and the switch springs back.
class LoginItemPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(bool toggleOn READ toggleOn NOTIFY changed)
  Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)

 public:
  // The login item outlives the presenter.
  explicit LoginItemPresenter(LoginItem& item, QObject* parent = nullptr);

  bool toggleOn() const { return toggleOn_; }
  LoginItemStatus status() const { return status_; }
  QString tooltip() const;

  Q_INVOKABLE void syncFromSystem();
  // The user flipped the switch to `on`.
  Q_INVOKABLE void applyChange(bool on);

 signals:
  // After every sync and change, even when nothing moved: a switch the user
  // flipped must be told to go back.
  void changed();

 private:
  void takeStatus();

  LoginItem& item_;
  bool toggleOn_ = false;
  LoginItemStatus status_ = LoginItemStatus::notRegistered;
};

}  // namespace noeda::ui
