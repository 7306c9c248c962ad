import QtQuick
import Noeda

// One line of the welcome: a coloured symbol in a narrow column, then a
// title over a description that wraps rather than being cut.
Row {
    id: row

    property string icon
    property color color
    property string title
    property string description

    spacing: 12

    Symbol {
        width: 24
        name: row.icon
        size: TextStyles.title3.pixelSize
        color: row.color
    }
    Column {
        width: row.width - 24 - row.spacing
        spacing: 2

        Text {
            width: parent.width
            text: row.title
            color: Appearance.primaryText
            font: TextStyles.font(TextStyles.subheadline.pixelSize, Font.DemiBold)
        }
        Text {
            width: parent.width
            text: row.description
            color: Appearance.secondaryText
            font: TextStyles.caption
            wrapMode: Text.Wrap
        }
    }
}
