import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// A tab of the preferences window: its symbol over its name.
TabButton {
    id: button

    property string symbol

    implicitHeight: 50

    contentItem: Column {
        spacing: 2

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: button.symbol
            size: 20
            color: button.checked ? Appearance.blue : Appearance.secondaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.text
            color: button.checked ? Appearance.blue : Appearance.primaryText
            font: TextStyles.font(TextStyles.subheadline.pixelSize, Font.Medium)
        }
    }
    background: Rectangle {
        radius: 6
        color: button.checked ? (Appearance.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.06))
                              : "transparent"
    }
}
