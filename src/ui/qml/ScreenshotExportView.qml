import QtQuick
import Noeda

// The export card alone, not yet pressed.
ScreenshotFrame {
    id: view

    ExportCard {
        objectName: "exportCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.exports : null
    }
}
