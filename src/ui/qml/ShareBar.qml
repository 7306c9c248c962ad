import QtQuick
import Noeda

// A capsule track with a capsule filled from its leading edge by `share` of
// its width, never narrower than `minimumFill`. The fill is one colour, or
// a gradient across the filled part alone.
Item {
    id: bar

    property real share
    property real minimumFill: 0
    property color fillColor: "transparent"
    property Gradient fillGradient: null
    readonly property alias fill: fill

    implicitHeight: 7

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Appearance.gray.r, Appearance.gray.g, Appearance.gray.b, 0.12)
    }
    Rectangle {
        id: fill
        objectName: "fill"
        height: parent.height
        width: Math.max(bar.width * bar.share, bar.minimumFill)
        radius: height / 2
        color: bar.fillColor
        gradient: bar.fillGradient
        visible: width > 0
    }
}
