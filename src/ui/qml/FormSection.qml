import QtQuick
import Noeda

// One group of a preferences form: a plain header over its rows, which sit
// together on a rounded panel. A hidden row takes no room.
Column {
    id: section

    property string title
    default property alias rows: rowColumn.data

    spacing: 6

    Text {
        x: 4
        text: section.title
        color: Appearance.secondaryText
        font: TextStyles.font(TextStyles.body.pixelSize, Font.DemiBold)
    }
    Rectangle {
        width: section.width
        height: rowColumn.height + 8
        radius: 8
        color: Appearance.controlBackground
        border.color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.10)
        antialiasing: true

        Column {
            id: rowColumn
            y: 4
            x: 12
            width: parent.width - 24
        }
    }
}
