import QtQuick
import Noeda

// The most recent days with data, today first: each a bar on the busiest
// day's scale, coloured by the day's share of the daily baseline.
Card {
    id: card

    property HistoryPresenter presenter
    readonly property var rows: presenter ? presenter.historyRows : []

    Column {
        width: parent.width
        spacing: 10

        SectionLabel {
            title: "HISTORY"
            icon: "calendar"
        }
        Text {
            objectName: "historyEmpty"
            visible: card.rows.length === 0
            text: "No data yet \u2014 come back tomorrow!"
            font: TextStyles.font(11)
            color: Appearance.secondaryText
        }
        Column {
            visible: card.rows.length > 0
            width: parent.width
            spacing: 6

            Repeater {
                model: card.rows

                Row {
                    objectName: "historyRow"
                    width: parent.width
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 70
                        elide: Text.ElideRight
                        text: modelData.label
                        font: TextStyles.font(11, modelData.isToday ? Font.DemiBold : Font.Normal)
                        color: modelData.isToday ? Appearance.primaryText : Appearance.secondaryText
                    }
                    Item {
                        objectName: "historyTrack"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 70 - 44 - 2 * parent.spacing
                        height: 7

                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            antialiasing: true
                            color: Appearance.named("gray")
                            opacity: 0.1
                        }
                        Rectangle {
                            objectName: "historyBar"
                            width: Math.max(parent.width * modelData.ratio, 3)
                            height: parent.height
                            radius: height / 2
                            antialiasing: true
                            color: Appearance.named(modelData.color)
                            opacity: modelData.opacity
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        horizontalAlignment: Text.AlignRight
                        text: modelData.tokensText
                        font: TextStyles.font(11, Font.Normal, true)
                        color: Appearance.secondaryText
                    }
                }
            }
        }
    }
}
