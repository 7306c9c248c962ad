#pragma once

#include <QImage>
#include <QUrl>
#include <QVariantMap>

namespace noeda::ui {

// Draws a QML view off the screen: `width` wide and as high as its root
// item's implicit height, at least `minimumHeight`, grabbed once its layout
// is done and a frame of it is drawn. The image has the screen's pixel
// ratio; a null image when the view does not load or draw.
QImage renderOffscreen(const QUrl& view, const QVariantMap& initialProperties, int width,
                       int minimumHeight);

}  // namespace noeda::ui
