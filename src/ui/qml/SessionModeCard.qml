import QtQuick
import Noeda

// The work mode as a badge in its colour, and beside it what goes with it:
// the token multiplier when the mode has one, the switches of the last hour
// and the project last worked on.
Card {
    id: card

    property TrackersPresenter trackers
    readonly property TrackersPresenter shown: trackers ? trackers : FreshDay.trackers
    readonly property color modeColor: Appearance.named(shown.modeColor)

    padding: 8

    Row {
        width: parent.width
        spacing: 12

        Rectangle {
            objectName: "badge"
            anchors.verticalCenter: parent.verticalCenter
            width: 76
            height: badgeColumn.implicitHeight + 20
            radius: 8
            color: Qt.rgba(card.modeColor.r, card.modeColor.g, card.modeColor.b, 0.08)

            Column {
                id: badgeColumn
                anchors.centerIn: parent
                spacing: 4

                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: card.shown.modeSymbol
                    size: 24
                    font.weight: Font.Medium
                    color: card.modeColor
                }
                Text {
                    objectName: "modeLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.shown.mode
                    font: TextStyles.font(10, Font.DemiBold)
                    color: card.modeColor
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 76 - parent.spacing
            spacing: 6

            Row {
                objectName: "multiplierLine"
                visible: card.shown.showsMultiplier
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.shown.multiplierSymbol
                    size: 11
                    color: Appearance.named(card.shown.multiplierColor)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.shown.multiplierText
                    font: TextStyles.font(11)
                    color: Appearance.primaryText
                }
            }
            Row {
                objectName: "switchesLine"
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.left.arrow.right"
                    size: 10
                    color: Appearance.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.shown.switchesText
                    font: TextStyles.font(11)
                    color: Appearance.secondaryText
                }
            }
            Row {
                objectName: "projectLine"
                visible: card.shown.showsProject
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder.fill"
                    size: 10
                    color: Appearance.secondaryText
                }
                Text {
                    objectName: "project"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.parent.width - 14)
                    text: card.shown.activeProject
                    font: TextStyles.font(11)
                    color: Appearance.secondaryText
                    elide: Text.ElideRight
                }
            }
        }
    }
}
