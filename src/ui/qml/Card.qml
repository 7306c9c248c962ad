import QtQuick
import Noeda

// The card look: the content, padded, on the control background with
// rounded corners and a soft shadow below. The shadow is painted, since the
// software renderer draws no shader effects.
Item {
    id: card

    default property alias content: contentArea.data
    property real padding: 10

    implicitWidth: contentArea.childrenRect.width + 2 * padding
    implicitHeight: contentArea.childrenRect.height + 2 * padding

    CardShadow {
        anchors.fill: background
        anchors.margins: -margin
        cornerRadius: background.radius
    }
    Rectangle {
        id: background
        anchors.fill: parent
        radius: 10
        color: Appearance.controlBackground
        antialiasing: true
    }
    Item {
        id: contentArea
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
