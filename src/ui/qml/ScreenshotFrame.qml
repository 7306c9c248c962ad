import QtQuick
import Noeda

// The frame of a screenshot's composite view: 380 wide and as high as its
// cards, which stand 8 apart with 10 around them and 16 below the last;
// the top view has the dashboard's header and divider above them.
Rectangle {
    id: frame

    property Dashboard presenters
    property bool showHeader: false
    default property alias cards: column.data

    width: 380
    implicitHeight: (showHeader ? header.height + divider.height : 0) + column.height + 10 + 16
    color: Appearance.windowBackground

    PopoverHeader {
        id: header
        visible: frame.showHeader
        height: visible ? implicitHeight : 0
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Divider {
        id: divider
        visible: frame.showHeader
        height: visible ? implicitHeight : 0
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Column {
        id: column
        anchors.top: divider.bottom
        anchors.topMargin: 10
        x: 10
        width: frame.width - 2 * x
        spacing: 8
    }
}
