#pragma once

#include <optional>
#include <string>

#include "store/save_dialog.h"

namespace noeda {

// Qt's file dialog, modal, in save mode (the desktop portal's dialog where
// the platform uses one). It opens in the folder chosen last, at first the
// home folder. Needs a QApplication.
class QtSaveDialog final : public SaveDialog {
 public:
  std::optional<std::string> chooseLocation(const SaveDialogRequest& request) override;

 private:
  std::optional<std::string> lastFolder_;
};

}  // namespace noeda
