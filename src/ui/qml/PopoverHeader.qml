import QtQuick
import Noeda

// The dashboard's title bar: the brain and the product name, nothing else.
Rectangle {
    implicitHeight: row.implicitHeight + 2 * 10
    color: Appearance.controlBackground

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "brain.head.profile"
            size: 15
            font.weight: Font.Medium
            color: Appearance.primaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Noeda"
            color: Appearance.primaryText
            font: TextStyles.font(13, Font.DemiBold)
        }
    }
}
