import QtQuick
import Noeda

// One action of the export card: a symbol in a box 22 wide, the title, and
// a faint chevron at the far end, 3 above and below.
PlainButton {
    id: row

    property string symbol
    property color symbolColor
    property string title
    property color titleColor

    accessibleName: title
    implicitHeight: Math.max(symbolItem.implicitHeight, titleItem.implicitHeight) + 6

    Symbol {
        id: symbolItem
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        name: row.symbol
        size: 13
        color: row.symbolColor
    }
    Text {
        id: titleItem
        objectName: "title"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: symbolItem.right
        anchors.leftMargin: 10
        text: row.title
        color: row.titleColor
        font: TextStyles.font(12, Font.Medium)
    }
    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        name: "chevron.right"
        size: 10
        color: Appearance.secondaryText
        opacity: 0.4
    }
}
