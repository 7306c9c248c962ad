import QtQuick
import QtQuick.Layouts
import Noeda

// What is in front now: a dot lit in its token type's colour while it earns
// tokens, its name, and a pill with the type or "no tokens".
Card {
    id: card

    property TrackersPresenter trackers
    readonly property TrackersPresenter shown: trackers ? trackers : FreshDay.trackers
    readonly property color typeColor: Appearance.named(shown.currentTypeColor)

    padding: 8

    RowLayout {
        width: parent.width
        spacing: 10

        Rectangle {
            objectName: "dot"
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: card.shown.earning
                   ? card.typeColor
                   : Qt.rgba(Appearance.gray.r, Appearance.gray.g, Appearance.gray.b, 0.4)
        }
        Text {
            text: "Now:"
            font: TextStyles.font(11)
            color: Appearance.secondaryText
        }
        Text {
            objectName: "appName"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: card.shown.currentApp
            font: TextStyles.font(11, Font.Medium)
            color: Appearance.primaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "pill"
            implicitWidth: pillRow.implicitWidth + 16
            implicitHeight: pillRow.implicitHeight + 8
            radius: 6
            color: Qt.rgba(Appearance.gray.r, Appearance.gray.g, Appearance.gray.b, 0.1)

            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.shown.pillSymbol
                    size: 10
                    font.weight: card.shown.earning ? Font.Medium : Font.Normal
                    color: card.shown.earning ? card.typeColor : Appearance.secondaryText
                }
                Text {
                    objectName: "pillText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.shown.pillText
                    font: TextStyles.font(10)
                    color: Appearance.secondaryText
                }
            }
        }
    }
}
