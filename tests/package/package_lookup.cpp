// Finds what an installed package gives the desktop the way a desktop
// finds it: the application by its desktop-file ID in the XDG data folders,
// and the files of each icon name in the hicolor theme below them. One line
// per finding; the exit status is 1 when something is not found.
//
//   package_lookup DESKTOP-ID ICON-NAME...
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <iostream>

#include "platform/desktop/desktop_entry_index.h"

namespace {

// The icon's files in each folder of the theme (its index.theme's
// Directories) below each icon base folder, in lookup order. Exact names
// only: a desktop's fallback from "a-b" to "a" would hide a missing icon.
QStringList hicolorFiles(const QString& name) {
  const QStringList bases =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                QStringLiteral("icons/hicolor"), QStandardPaths::LocateDirectory);
  QString index;
  for (const QString& base : bases) {
    if (QFileInfo::exists(base + "/index.theme")) {
      index = base + "/index.theme";
      break;
    }
  }
  QStringList files;
  if (index.isEmpty()) return files;
  const QSettings theme(index, QSettings::IniFormat);
  const QStringList folders = theme.value(QStringLiteral("Icon Theme/Directories")).toStringList();
  for (const QString& base : bases) {
    for (const QString& folder : folders) {
      for (const char* extension : {".png", ".svg", ".xpm"}) {
        const QString file = base + "/" + folder + "/" + name + extension;
        if (QFileInfo::exists(file)) files << file;
      }
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " DESKTOP-ID ICON-NAME...\n";
    return 2;
  }
  QCoreApplication application(argc, argv);
  int status = 0;

  const noeda::DesktopEntryIndex index(noeda::DesktopEntryIndex::standardDataDirectories(), "C");
  if (const noeda::IndexedApplication* entry = index.findById(argv[1])) {
    std::cout << "desktop-entry " << entry->id << " name=" << entry->name
              << " exec=" << entry->execProgram << (entry->noDisplay ? " hidden" : "") << "\n";
  } else {
    std::cout << "desktop-entry " << argv[1] << " none\n";
    status = 1;
  }

  for (int i = 2; i < argc; ++i) {
    const QStringList files = hicolorFiles(QString::fromUtf8(argv[i]));
    if (files.isEmpty()) {
      std::cout << "icon " << argv[i] << " none\n";
      status = 1;
    }
    for (const QString& file : files)
      std::cout << "icon " << argv[i] << " " << file.toStdString() << "\n";
  }
  return status;
}
