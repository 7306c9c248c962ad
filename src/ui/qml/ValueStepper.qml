import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// A stepper with its value as text: figures of even width, right-aligned
// in at least 110 points, then small up and down arrows. `edited` carries
// the new value, kept inside the range; the owner writes it.
Row {
    id: stepper

    property real value
    property real from
    property real to
    property real stepSize: 1
    property var format: function (v) { return String(v) }
    readonly property alias text: valueText.text

    signal edited(real value)

    function increase() { move(stepSize) }
    function decrease() { move(-stepSize) }
    function move(delta) {
        const next = Math.min(to, Math.max(from, value + delta))
        if (next !== value)
            edited(next)
    }

    spacing: 6

    Text {
        id: valueText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(110, implicitWidth)
        horizontalAlignment: Text.AlignRight
        text: stepper.format(stepper.value)
        color: Appearance.primaryText
        font: TextStyles.body
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter

        StepperArrow {
            objectName: "up"
            glyph: "\u25B4"
            enabled: stepper.value < stepper.to
            onClicked: stepper.increase()
        }
        StepperArrow {
            objectName: "down"
            glyph: "\u25BE"
            enabled: stepper.value > stepper.from
            onClicked: stepper.decrease()
        }
    }
}
