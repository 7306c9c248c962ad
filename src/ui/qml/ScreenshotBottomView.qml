import QtQuick
import Noeda

// The charts and the history, with the version row below them.
ScreenshotFrame {
    id: view

    VelocityChartCard {
        objectName: "velocityCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.history : null
    }
    WeeklyChartCard {
        objectName: "weeklyCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.history : null
    }
    DailyHistoryCard {
        objectName: "historyCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.history : null
    }
    AppVersionRow {
        objectName: "versionRow"
        width: parent.width
        presenter: view.presenters ? view.presenters.updates : null
    }
}
