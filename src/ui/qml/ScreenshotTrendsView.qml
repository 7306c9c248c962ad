import QtQuick
import Noeda

// The trends card alone.
ScreenshotFrame {
    id: view

    TrendsCard {
        objectName: "trendsCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.history : null
    }
}
