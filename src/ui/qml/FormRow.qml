import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// A form row: the label on the left, the control on the right, and the
// row's tooltip while the pointer rests on it.
Item {
    id: row

    property string label
    property string tooltip
    default property alias control: controlSlot.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(34, controlSlot.childrenRect.height + 8)

    Text {
        anchors.left: parent.left
        anchors.top: parent.top
        height: 34
        verticalAlignment: Text.AlignVCenter
        text: row.label
        color: Appearance.primaryText
        font: TextStyles.body
    }
    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 600
}
