import QtQuick
import Noeda

// The dashboard: the header and a divider that stay, over a column of cards
// that scrolls without indicators. The goal card is there only while its
// setting is on, and comes and goes while the popover is open.
Rectangle {
    id: dashboard

    property PreferencesPresenter preferences
    // The cards' presenters; none: every card shows its empty state.
    property Dashboard presenters
    readonly property bool goalEnabled: preferences ? preferences.proDailyGoalEnabled : false
    // For tests and later cards: the column that holds the cards.
    readonly property alias cards: column

    color: Appearance.windowBackground

    PopoverHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Divider {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.height + 2 * column.y
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 10
            y: 10
            width: scroller.width - 2 * x
            spacing: 8

            CurrentActivityCard {
                objectName: "currentActivityCard"
                width: parent.width
                trackers: dashboard.presenters ? dashboard.presenters.trackers : null
            }
            TotalTokensCard {
                objectName: "totalTokensCard"
                width: parent.width
                day: dashboard.presenters ? dashboard.presenters.day : null
            }
            TokenBreakdownCard {
                objectName: "tokenBreakdownCard"
                width: parent.width
                day: dashboard.presenters ? dashboard.presenters.day : null
            }
            Row {
                objectName: "gaugesRow"
                width: parent.width
                spacing: 8

                TemperatureCard {
                    objectName: "temperatureCard"
                    anchors.verticalCenter: parent.verticalCenter
                    width: (parent.width - parent.spacing) / 2
                    day: dashboard.presenters ? dashboard.presenters.day : null
                }
                SaturationCard {
                    objectName: "saturationCard"
                    anchors.verticalCenter: parent.verticalCenter
                    width: (parent.width - parent.spacing) / 2
                    day: dashboard.presenters ? dashboard.presenters.day : null
                }
            }
            SessionModeCard {
                objectName: "modeCard"
                width: parent.width
                trackers: dashboard.presenters ? dashboard.presenters.trackers : null
            }
            VelocityChartCard {
                objectName: "velocityCard"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.history : null
            }
            WeeklyChartCard {
                objectName: "weeklyCard"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.history : null
            }
            DailyHistoryCard {
                objectName: "historyCard"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.history : null
            }
            TrendsCard {
                objectName: "trendsCard"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.history : null
            }
            // Made and dropped with the setting; hidden, the column skips it.
            Loader {
                objectName: "goalCard"
                width: parent.width
                active: dashboard.goalEnabled
                visible: active
                sourceComponent: DailyGoalCard {
                    presenter: dashboard.presenters ? dashboard.presenters.goal : null
                }
            }
            ExportCard {
                objectName: "exportCard"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.exports : null
            }
            AppVersionRow {
                objectName: "versionRow"
                width: parent.width
                presenter: dashboard.presenters ? dashboard.presenters.updates : null
            }
        }
    }
}
