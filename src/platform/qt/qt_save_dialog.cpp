#include "platform/qt/qt_save_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "runtime/log.h"

namespace noeda {

std::optional<std::string> QtSaveDialog::chooseLocation(const SaveDialogRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    debugLog("save dialog: no QApplication, nothing chosen");
    return std::nullopt;
  }
  const QString proposedName = QString::fromStdString(request.proposedFileName);
  QFileDialog dialog(nullptr, QString::fromStdString(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(lastFolder_ ? QString::fromStdString(*lastFolder_) : QDir::homePath());
  // The filter comes first: choosing one may rewrite the name's suffix.
  if (!request.contentType.empty()) {
    dialog.setMimeTypeFilters({QString::fromStdString(request.contentType)});
  }
  const QString suffix = QFileInfo(proposedName).suffix();
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  dialog.selectFile(proposedName);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) {
    debugLog("save dialog: accepted without a file");
    return std::nullopt;
  }
  const QFileInfo file(chosen.first());
  lastFolder_ = file.absolutePath().toStdString();
  return file.absoluteFilePath().toStdString();
}

}  // namespace noeda
