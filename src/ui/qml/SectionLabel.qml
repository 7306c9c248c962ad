import QtQuick
import Noeda

// The caption over a card: an optional symbol and a title in capitals, as
// the caller writes it.
Row {
    property string title
    property string icon

    spacing: 4

    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: parent.icon
        size: 10
        color: Appearance.secondaryText
        visible: parent.icon !== "" && text !== ""
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.title
        color: Appearance.secondaryText
        font.family: TextStyles.family
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
    }
}
