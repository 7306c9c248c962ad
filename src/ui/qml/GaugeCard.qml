import QtQuick
import Noeda

// A figure of today as a per cent in its level's colour, the level's name,
// and a thin gauge whose fill always shows a little, even at zero.
Card {
    id: card

    property string title
    property string icon
    property string valueText
    property color levelColor
    property string levelName
    property real fraction
    property Gradient fillGradient: null
    readonly property alias gauge: gauge

    Column {
        width: parent.width
        spacing: 8

        SectionLabel {
            title: card.title
            icon: card.icon
        }
        Text {
            objectName: "value"
            text: card.valueText
            font: TextStyles.font(30, Font.Bold, true)
            color: card.levelColor
        }
        Text {
            objectName: "level"
            text: card.levelName
            font: TextStyles.font(10)
            color: Appearance.secondaryText
        }
        ShareBar {
            id: gauge
            width: parent.width
            implicitHeight: 5
            share: card.fraction
            minimumFill: 4
            fillColor: card.levelColor
            fillGradient: card.fillGradient
        }
    }
}
