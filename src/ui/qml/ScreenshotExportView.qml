import QtQuick
import Noeda

// The export card alone, not yet pressed.
ScreenshotFrame {
    id: view

    PlaceholderCard { width: parent.width; title: "EXPORT" }
}
