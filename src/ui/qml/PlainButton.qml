import QtQuick
import Noeda

// A borderless button in Qt Quick alone: no chrome, its children are the
// label, and its whole rectangle, blank space included, takes the press.
// Disabled, it takes no press from mouse, keyboard or assistive tools.
Item {
    id: button

    default property alias label: labelArea.data
    property string accessibleName
    readonly property alias down: area.pressed

    signal clicked()

    function press() {
        if (enabled)
            clicked()
    }

    implicitWidth: labelArea.childrenRect.width
    implicitHeight: labelArea.childrenRect.height
    activeFocusOnTab: enabled

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: press()
    Keys.onSpacePressed: press()
    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()

    Item {
        id: labelArea
        anchors.fill: parent
        opacity: button.down ? 0.6 : 1
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.press()
    }
}
