import QtQuick
import Noeda

// A symbol image by its name ("bolt.fill"), drawn from the icon font at
// `size` points; nothing for an unknown name.
Text {
    property string name
    property real size: 13

    font.family: Symbols.family
    font.pixelSize: size
    text: Symbols.ligature(name)
    visible: text !== ""
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
