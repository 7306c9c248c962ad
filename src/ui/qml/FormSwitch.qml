import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// A switch on a setting: shows `on`, and `toggled` carries the user's flip
// for the owner to write; the switch then follows the stored value.
FormRow {
    id: row

    property bool on
    readonly property alias toggle: toggle

    signal flipped(bool on)

    Switch {
        id: toggle
        checked: row.on
        onToggled: row.flipped(checked)
    }
}
