import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// Launch at login, read from the system whenever the row is shown and
// whenever the program comes to the front, since the user can change the
// autostart entry elsewhere.
FormSwitch {
    id: row

    property LoginItemPresenter loginItem

    function sync() {
        if (loginItem && visible)
            loginItem.syncFromSystem()
    }

    label: "Launch at login"
    tooltip: loginItem ? loginItem.tooltip : ""
    on: loginItem ? loginItem.toggleOn : false
    onFlipped: (on) => {
        loginItem.applyChange(on)
        // A refused change leaves `on` as it was, which tells the switch
        // nothing; binding it again puts it back.
        toggle.checked = Qt.binding(() => row.on)
    }

    Component.onCompleted: sync()
    onVisibleChanged: sync()
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                row.sync()
        }
    }
}
