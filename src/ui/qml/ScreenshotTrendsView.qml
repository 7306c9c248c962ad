import QtQuick
import Noeda

// The trends card alone.
ScreenshotFrame {
    id: view

    PlaceholderCard { width: parent.width; title: "90-DAY TRENDS" }
}
