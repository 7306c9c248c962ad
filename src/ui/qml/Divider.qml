import QtQuick
import Noeda

// A hairline between parts of a view, as faint as the desktop's separators.
Rectangle {
    implicitHeight: 1
    color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.12)
}
