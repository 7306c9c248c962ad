#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace noeda::test {

// Saves a rendered view as `name` in the folder NOEDA_UI_RENDER_DIR names,
// when it names one, for a person to look at.
inline void keepForLooking(const QImage& image, const QString& name) {
  if (const auto folder = qEnvironmentVariable("NOEDA_UI_RENDER_DIR"); !folder.isEmpty()) {
    image.save(QDir(folder).filePath(name));
  }
}

}  // namespace noeda::test
