import QtQuick
import Noeda

// A filled push button in Qt Quick alone: the popover loads none of Qt
// Quick Controls, whose libraries and styles cost megabytes of memory for
// the few buttons it has.
Rectangle {
    id: button

    property alias text: label.text
    property color fill: Appearance.blue
    readonly property alias down: area.pressed

    signal clicked()

    radius: 6
    color: down ? Qt.darker(fill, 1.15) : fill
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    Keys.onSpacePressed: clicked()

    Text {
        id: label
        anchors.fill: parent
        color: "white"
        font: TextStyles.font(TextStyles.body.pixelSize, Font.Medium)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
