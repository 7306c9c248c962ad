import QtQuick
import Noeda

// The daily goal card alone, whatever the goal switch says.
ScreenshotFrame {
    id: view

    PlaceholderCard { width: parent.width; title: "DAILY GOAL" }
}
