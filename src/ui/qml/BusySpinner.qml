import QtQuick
import Noeda

// A small indeterminate spinner: eight spokes fading round, turning in
// steps. Drawn with rectangles, which the software renderer draws too.
Item {
    id: spinner

    property color color: Appearance.secondaryText
    property bool running: visible

    implicitWidth: 9
    implicitHeight: 9

    Item {
        id: wheel
        anchors.fill: parent

        Repeater {
            model: 8
            Item {
                required property int index
                anchors.fill: parent
                rotation: index * 45

                Rectangle {
                    x: (parent.width - width) / 2
                    width: Math.max(1, spinner.width / 9)
                    height: spinner.height * 0.3
                    radius: width / 2
                    color: spinner.color
                    opacity: 0.25 + 0.75 * (index + 1) / 8
                }
            }
        }

        RotationAnimation on rotation {
            running: spinner.running
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
        }
    }
}
