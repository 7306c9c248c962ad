import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// One half of a stepper's arrow pair.
AbstractButton {
    id: arrow

    property string glyph

    implicitWidth: 18
    implicitHeight: 12
    autoRepeat: true

    contentItem: Text {
        text: arrow.glyph
        color: arrow.enabled ? Appearance.primaryText : Appearance.secondaryText
        opacity: arrow.enabled ? 1 : 0.5
        font.pixelSize: 11
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 3
        color: arrow.down ? (Appearance.dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.12))
                          : (Appearance.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05))
    }
}
