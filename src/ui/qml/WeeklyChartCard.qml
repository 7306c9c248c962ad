import QtQuick
import Noeda

// The last seven days with data as equal columns over the card's width,
// today's bar darker, and the habitual peak hour below when there is one.
Card {
    id: card

    property HistoryPresenter presenter
    readonly property var bars: presenter ? presenter.weeklyBars : []
    readonly property string peakHourText: presenter ? presenter.peakHourText : ""

    Column {
        width: parent.width
        spacing: 10

        SectionLabel {
            title: "THIS WEEK"
            icon: "calendar.badge.clock"
        }
        Text {
            objectName: "weeklyEmpty"
            visible: card.bars.length === 0
            text: "No history yet."
            font: TextStyles.font(11)
            color: Appearance.secondaryText
        }
        Row {
            id: chart
            objectName: "weeklyChart"
            visible: card.bars.length > 0
            width: parent.width
            height: 76
            spacing: 4

            readonly property real columnWidth: card.bars.length > 0
                ? (width - spacing * (card.bars.length - 1)) / card.bars.length : 0

            Repeater {
                model: card.bars

                Column {
                    objectName: "weeklyColumn"
                    anchors.bottom: parent.bottom
                    width: chart.columnWidth
                    spacing: 4

                    Rectangle {
                        objectName: "weeklyBar"
                        width: parent.width
                        height: modelData.height
                        radius: 3
                        antialiasing: true
                        color: Appearance.named(modelData.color)
                        opacity: modelData.opacity
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        font: TextStyles.font(8)
                        color: Appearance.secondaryText
                    }
                }
            }
        }
        Divider {
            objectName: "peakHourDivider"
            visible: card.peakHourText !== ""
            width: parent.width
        }
        Row {
            objectName: "peakHourRow"
            visible: card.peakHourText !== ""
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "crown.fill"
                size: 10
                color: Appearance.named("yellow")
            }
            Text {
                objectName: "peakHourText"
                anchors.verticalCenter: parent.verticalCenter
                text: card.peakHourText
                font: TextStyles.font(11)
                color: Appearance.secondaryText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "avg across all days"
                font: TextStyles.font(10)
                color: Appearance.secondaryText
                opacity: 0.6
            }
        }
    }
}
