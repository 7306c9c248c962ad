import QtQuick
import QtQuick.Layouts
import Noeda

// Today's total, large, and the pace of the last hour beside it.
Card {
    id: card

    property DayStorePresenter day
    readonly property DayStorePresenter shown: day ? day : FreshDay.day

    RowLayout {
        width: parent.width
        spacing: 8

        Column {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 2

            Text {
                text: "Tokens Today"
                font: TextStyles.font(11)
                color: Appearance.secondaryText
            }
            // A long total shrinks to fit, down to 60 %, rather than being cut.
            Text {
                objectName: "total"
                width: parent.width
                text: card.shown.totalText
                font: TextStyles.font(32, Font.Bold, true)
                color: Appearance.primaryText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(32 * 0.6)
                maximumLineCount: 1
            }
        }
        Column {
            Layout.alignment: Qt.AlignTop
            topPadding: 6
            spacing: 4

            Row {
                anchors.right: parent.right
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bolt.fill"
                    size: 14
                    color: Appearance.orange
                }
                Text {
                    objectName: "velocity"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.shown.velocityText
                    font: TextStyles.font(18, Font.DemiBold, true)
                    color: Appearance.orange
                }
            }
            Text {
                anchors.right: parent.right
                text: "tokens / hr"
                font: TextStyles.font(10)
                color: Appearance.secondaryText
            }
        }
    }
}
