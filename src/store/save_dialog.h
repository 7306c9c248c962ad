#pragma once

#include <optional>
#include <string>

namespace noeda {

struct SaveDialogRequest {
  std::string title;             // "Export Token History"
  std::string proposedFileName;  // "noeda-2026-03-10.csv"
  std::string contentType;       // a MIME type: "text/csv"
};

// Asks the user where to save a document. Main thread; modal: returns once
// the user has answered.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // The absolute path chosen, or none when the user cancelled.
  virtual std::optional<std::string> chooseLocation(const SaveDialogRequest& request) = 0;
};

}  // namespace noeda
