#include "app/pasteboard_choice.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/gnome/shell_pasteboard.h"
#include "platform/posix/find_executable.h"
#include "platform/qt/qt_pasteboard.h"
#include "platform/wayland/wayland_pasteboard.h"
#include "platform/wayland/wl_copy_pasteboard.h"
#include "runtime/log.h"

namespace noeda {
namespace {

class PasteboardChosenAtFirstCopy final : public Pasteboard {
 public:
  explicit PasteboardChosenAtFirstCopy(std::function<std::unique_ptr<Pasteboard>()> choose)
      : choose_(std::move(choose)) {}

  void setString(const std::string& text) override {
    if (!chosen_) chosen_ = choose_();
    chosen_->setString(text);
  }

 private:
  std::function<std::unique_ptr<Pasteboard>()> choose_;
  std::unique_ptr<Pasteboard> chosen_;
};

}  // namespace

PasteboardKind choosePasteboard(const PasteboardSession& session) {
  // QClipboard works on X11; on Wayland it is refused to a program without
  // a focused window and a fresh input serial, as from the tray menu.
  if (!session.waylandDisplay) return PasteboardKind::qt;
  if (session.dataControl) return PasteboardKind::dataControl;
  if (session.shellExtension) return PasteboardKind::shellExtension;
  if (session.wlCopy) return PasteboardKind::wlCopy;
  return PasteboardKind::qt;
}

const char* pasteboardKindName(PasteboardKind kind) {
  switch (kind) {
    case PasteboardKind::dataControl:
      return "Wayland data control";
    case PasteboardKind::shellExtension:
      return "the GNOME Shell extension";
    case PasteboardKind::wlCopy:
      return "wl-copy";
    case PasteboardKind::qt:
      return "QClipboard";
  }
  return "QClipboard";
}

PasteboardSession probePasteboardSession(QDBusConnection sessionBus) {
  PasteboardSession session;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  session.waylandDisplay = display != nullptr && *display != '\0';
  if (!session.waylandDisplay) return session;
  session.dataControl = WaylandPasteboard::offeredBy();
  if (session.dataControl) return session;
  session.shellExtension = ShellPasteboard::offeredBy(sessionBus);
  session.wlCopy = findExecutable("", "wl-copy");
  return session;
}

ChosenPasteboard makePasteboard(Scheduler& scheduler, ProcessRunner& processes,
                                QDBusConnection sessionBus) {
  const PasteboardSession session = probePasteboardSession(sessionBus);
  ChosenPasteboard chosen;
  chosen.kind = choosePasteboard(session);
  debugLog(std::string("clipboard: through ") + pasteboardKindName(chosen.kind));
  switch (chosen.kind) {
    case PasteboardKind::dataControl:
      chosen.pasteboard = std::make_unique<WaylandPasteboard>();
      break;
    case PasteboardKind::shellExtension: {
      // Should the extension be turned off later, or the shell restart
      // without it.
      std::unique_ptr<Pasteboard> fallback;
      if (session.wlCopy) {
        fallback = std::make_unique<WlCopyPasteboard>(scheduler, processes, *session.wlCopy);
      } else {
        fallback = std::make_unique<QtPasteboard>();
      }
      chosen.pasteboard = std::make_unique<ShellPasteboard>(sessionBus, std::move(fallback));
      break;
    }
    case PasteboardKind::wlCopy:
      chosen.pasteboard = std::make_unique<WlCopyPasteboard>(scheduler, processes, *session.wlCopy);
      break;
    case PasteboardKind::qt:
      chosen.pasteboard = std::make_unique<QtPasteboard>();
      break;
  }
  return chosen;
}

std::unique_ptr<Pasteboard> makePasteboardAtFirstCopy(Scheduler& scheduler,
                                                      ProcessRunner& processes,
                                                      QDBusConnection sessionBus) {
  return std::make_unique<PasteboardChosenAtFirstCopy>(
      [&scheduler, &processes, sessionBus = std::move(sessionBus)] {
        return makePasteboard(scheduler, processes, sessionBus).pasteboard;
      });
}

}  // namespace noeda
