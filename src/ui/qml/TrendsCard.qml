import QtQuick
import Noeda

// This week against the one before and the heaviest weekday, or a wait for
// more history.
Card {
    id: card

    property HistoryPresenter presenter
    readonly property bool hasWeekOverWeek: presenter ? presenter.hasWeekOverWeek : false
    readonly property string heaviestDayText: presenter ? presenter.heaviestDayText : ""

    Column {
        width: parent.width
        spacing: 10

        SectionLabel {
            title: "90-DAY TRENDS"
            icon: "chart.line.uptrend.xyaxis"
        }
        Item {
            objectName: "weekOverWeek"
            visible: card.hasWeekOverWeek
            width: parent.width
            height: Math.max(thisWeek.height, lastWeek.height)

            Column {
                id: thisWeek
                anchors.left: parent.left
                anchors.top: parent.top
                spacing: 2

                Text {
                    text: "This week"
                    font: TextStyles.font(10)
                    color: Appearance.secondaryText
                }
                Text {
                    objectName: "thisWeekText"
                    text: card.presenter ? card.presenter.thisWeekText : ""
                    font: TextStyles.font(18, Font.DemiBold, true)
                    color: Appearance.primaryText
                }
            }
            Column {
                id: lastWeek
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: 2

                Text {
                    anchors.right: parent.right
                    text: "vs last week"
                    font: TextStyles.font(10)
                    color: Appearance.secondaryText
                }
                Text {
                    objectName: "changeText"
                    anchors.right: parent.right
                    text: card.presenter ? card.presenter.changeText : ""
                    font: TextStyles.font(18, Font.DemiBold, true)
                    color: Appearance.named(card.presenter ? card.presenter.changeColor : "secondary")
                }
            }
        }
        Text {
            objectName: "trendsEmpty"
            visible: !card.hasWeekOverWeek
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Not enough history yet \u2014 check back in two weeks."
            font: TextStyles.font(11)
            color: Appearance.secondaryText
        }
        Divider {
            objectName: "heaviestDayDivider"
            visible: card.heaviestDayText !== ""
            width: parent.width
        }
        Row {
            objectName: "heaviestDayRow"
            visible: card.heaviestDayText !== ""
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar.badge.exclamationmark"
                size: 10
                color: Appearance.secondaryText
            }
            Text {
                objectName: "heaviestDayText"
                anchors.verticalCenter: parent.verticalCenter
                text: card.heaviestDayText
                font: TextStyles.font(11)
                color: Appearance.secondaryText
            }
        }
    }
}
