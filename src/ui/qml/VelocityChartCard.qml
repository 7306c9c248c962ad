import QtQuick
import Noeda

// The last eight clock hours as bars on their busiest hour's scale,
// coloured by their share of it. No presenter, or before the first history
// computation: the caption over an empty chart of the same height.
Card {
    id: card

    property HistoryPresenter presenter
    readonly property var bars: presenter ? presenter.hourlyBars : []

    Column {
        width: parent.width
        spacing: 10

        SectionLabel {
            title: "VELOCITY \u2014 LAST 8 HOURS"
            icon: "bolt.fill"
        }
        Item {
            objectName: "velocityChart"
            width: parent.width
            height: 80

            Row {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5

                Repeater {
                    model: card.bars

                    Column {
                        anchors.bottom: parent.bottom
                        spacing: 4

                        Rectangle {
                            objectName: "velocityBar"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 30
                            height: modelData.height
                            radius: 4
                            antialiasing: true
                            color: Appearance.named(modelData.color)
                            opacity: modelData.opacity
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.label
                            font: TextStyles.font(9)
                            color: Appearance.secondaryText
                        }
                    }
                }
            }
        }
    }
}
