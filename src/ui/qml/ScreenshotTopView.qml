import QtQuick
import Noeda

// Today's cards under the header, as the top of the dashboard shows them.
ScreenshotFrame {
    id: view
    showHeader: true

    PlaceholderCard { width: parent.width; title: "CURRENT ACTIVITY" }
    PlaceholderCard { width: parent.width; title: "TOTAL TOKENS" }
    PlaceholderCard { width: parent.width; title: "TOKEN BREAKDOWN" }
    Row {
        width: parent.width
        spacing: 8
        PlaceholderCard { width: (parent.width - parent.spacing) / 2; title: "TEMPERATURE" }
        PlaceholderCard { width: (parent.width - parent.spacing) / 2; title: "SATURATION" }
    }
    PlaceholderCard { width: parent.width; title: "MODE" }
}
