import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// Hours and minutes of a time of day kept as seconds after midnight. The
// hour is whole hours of the seconds and the minute the whole minutes left,
// as the digest reads them, so what is shown is what is delivered, also on
// a day whose clocks change. `picked` carries the new seconds.
Row {
    id: field

    property real seconds
    readonly property int hours: Math.floor(seconds / 3600)
    readonly property int minutes: Math.floor((seconds - hours * 3600) / 60)

    signal picked(real seconds)

    function twoDigits(n) { return (n < 10 ? "0" : "") + n }
    function pick(hours, minutes) { picked(hours * 3600 + minutes * 60) }

    spacing: 4

    SpinBox {
        id: hourBox
        objectName: "hours"
        width: 76
        from: 0
        to: 23
        value: field.hours
        editable: true
        wrap: true
        font: TextStyles.body
        textFromValue: function (v) { return field.twoDigits(v) }
        valueFromText: function (text) { return parseInt(text, 10) }
        onValueModified: field.pick(value, minuteBox.value)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: ":"
        color: Appearance.primaryText
        font: TextStyles.body
    }
    SpinBox {
        id: minuteBox
        objectName: "minutes"
        width: 76
        from: 0
        to: 59
        value: field.minutes
        editable: true
        wrap: true
        font: TextStyles.body
        textFromValue: function (v) { return field.twoDigits(v) }
        valueFromText: function (text) { return parseInt(text, 10) }
        onValueModified: field.pick(hourBox.value, value)
    }
}
