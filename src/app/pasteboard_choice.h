#pragma once

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>

#include "runtime/scheduler.h"
#include "store/pasteboard.h"
#include "tracking/process_runner.h"

namespace noeda {

// The ways the program can set the clipboard, best first.
enum class PasteboardKind {
  dataControl,     // zwlr_data_control_manager_v1 (wlroots compositors, KWin)
  shellExtension,  // Noeda's GNOME Shell extension
  wlCopy,          // the wl-copy program
  qt,              // QClipboard: X11, or nothing better on Wayland
};

// What the session offers for it.
struct PasteboardSession {
  bool waylandDisplay = false;        // WAYLAND_DISPLAY is set
  bool dataControl = false;           // the compositor offers data control
  bool shellExtension = false;        // the shell's extension can set the clipboard
  std::optional<std::string> wlCopy;  // wl-copy's path, when on PATH
};

PasteboardKind choosePasteboard(const PasteboardSession& session);
const char* pasteboardKindName(PasteboardKind kind);

// Asks the session, only as far as the choice needs: nothing at all without
// WAYLAND_DISPLAY, so an X11 session connects to no compositor.
PasteboardSession probePasteboardSession(QDBusConnection sessionBus);

struct ChosenPasteboard {
  PasteboardKind kind = PasteboardKind::qt;
  std::unique_ptr<Pasteboard> pasteboard;
};

// The clipboard adapter for this session, named in the debug log. The
// shell's extension takes the text only from the owner of the program's bus
// name, so `sessionBus` must be the connection that name is registered on;
// where the extension cannot take a text, wl-copy or QClipboard does.
// `scheduler` and `processes` must outlive the adapter.
ChosenPasteboard makePasteboard(Scheduler& scheduler, ProcessRunner& processes,
                                QDBusConnection sessionBus);

// The same adapter, chosen at the first copy rather than now: asking the
// compositor and the shell is work for a copy, not for the program's
// start, and the choice then sees the session as it is at that time.
std::unique_ptr<Pasteboard> makePasteboardAtFirstCopy(Scheduler& scheduler,
                                                      ProcessRunner& processes,
                                                      QDBusConnection sessionBus);

}  // namespace noeda
