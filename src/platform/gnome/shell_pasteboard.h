#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "store/pasteboard.h"

namespace noeda {

// The clipboard in a GNOME Shell session on Wayland, which offers no data
// control: Noeda's shell extension sets it as the shell's own. The extension
// takes the call only from the connection that owns com.noeda.Noeda, so the
// connection given here must be the one the program's name is registered on.
// The text goes only to a shell running as this user. Where the shell or its
// extension cannot take it (not running, an extension too old to have the
// method, turned off, the name not ours), `fallback` gets the text, unless a
// later copy has come since. Main thread.
class ShellPasteboard final : public QObject, public Pasteboard {
  Q_OBJECT

 public:
  // `fallback` may be null: the text is then dropped, with a debug line.
  ShellPasteboard(QDBusConnection sessionBus, std::unique_ptr<Pasteboard> fallback);
  ~ShellPasteboard() override;

  void setString(const std::string& text) override;

  // Whether a shell of this user runs with an extension that sets the
  // clipboard; asks the bus and waits for the answer, briefly.
  static bool offeredBy(QDBusConnection sessionBus);

 private:
  void fallBack(const std::string& text, uint64_t copy, const std::string& why);

  QDBusConnection connection_;
  std::unique_ptr<Pasteboard> fallback_;
  uint64_t copies_ = 0;
};

}  // namespace noeda
