import QtQuick
import Noeda

// Today's cards under the header, as the top of the dashboard shows them.
ScreenshotFrame {
    id: view
    showHeader: true

    CurrentActivityCard {
        objectName: "currentActivityCard"
        width: parent.width
        trackers: view.presenters ? view.presenters.trackers : null
    }
    TotalTokensCard {
        objectName: "totalTokensCard"
        width: parent.width
        day: view.presenters ? view.presenters.day : null
    }
    TokenBreakdownCard {
        objectName: "tokenBreakdownCard"
        width: parent.width
        day: view.presenters ? view.presenters.day : null
    }
    Row {
        width: parent.width
        spacing: 8

        TemperatureCard {
            objectName: "temperatureCard"
            anchors.verticalCenter: parent.verticalCenter
            width: (parent.width - parent.spacing) / 2
            day: view.presenters ? view.presenters.day : null
        }
        SaturationCard {
            objectName: "saturationCard"
            anchors.verticalCenter: parent.verticalCenter
            width: (parent.width - parent.spacing) / 2
            day: view.presenters ? view.presenters.day : null
        }
    }
    SessionModeCard {
        objectName: "modeCard"
        width: parent.width
        trackers: view.presenters ? view.presenters.trackers : null
    }
}
