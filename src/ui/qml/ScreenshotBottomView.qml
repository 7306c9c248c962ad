import QtQuick
import Noeda

// The charts and the history, with the version row below them.
ScreenshotFrame {
    id: view

    PlaceholderCard { width: parent.width; title: "VELOCITY" }
    PlaceholderCard { width: parent.width; title: "THIS WEEK" }
    PlaceholderCard { width: parent.width; title: "HISTORY" }
    Item {
        width: parent.width
        implicitHeight: 24
        height: implicitHeight
        SectionLabel { anchors.verticalCenter: parent.verticalCenter; title: "VERSION" }
    }
}
