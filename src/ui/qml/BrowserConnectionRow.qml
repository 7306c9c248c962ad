import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// One browser found: its name and whether the extension is connected and,
// while it is not, the steps to add it, ending in the folder or file to
// choose, which the user can select or copy.
Column {
    id: row

    // One of BrowserConnectionsPresenter.browsers.
    property var browser: ({})
    // Below another browser's row.
    property bool divided: false
    signal copyRequested()

    width: parent ? parent.width : implicitWidth
    spacing: 4
    bottomPadding: browser.connected ? 0 : 8

    Divider {
        width: row.width
        visible: row.divided
    }
    Item {
        width: row.width
        height: 30

        Text {
            objectName: "name"
            anchors.verticalCenter: parent.verticalCenter
            text: row.browser.name || ""
            color: Appearance.primaryText
            font: TextStyles.body
        }
        Text {
            objectName: "status"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.browser.status || ""
            color: Appearance[row.browser.statusColor || "secondaryText"]
            font: TextStyles.body
        }
    }

    Text {
        objectName: "problem"
        width: row.width
        visible: text !== ""
        text: row.browser.problem || ""
        color: Appearance.red
        font: TextStyles.caption
        wrapMode: Text.Wrap
    }

    Repeater {
        model: row.browser.steps || []

        Text {
            width: row.width
            text: (index + 1) + ". " + modelData
            color: Appearance.secondaryText
            font: TextStyles.subheadline
            wrapMode: Text.Wrap
        }
    }

    Row {
        objectName: "pathRow"
        visible: (row.browser.path || "") !== ""
        width: row.width
        spacing: 8

        TextEdit {
            id: path
            objectName: "path"
            width: parent.width - copy.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: row.browser.path || ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: Appearance.primaryText
            selectionColor: Appearance.blue
            selectedTextColor: "white"
            font: TextStyles.font(TextStyles.caption.pixelSize, Font.Normal, true)
        }
        Button {
            id: copy
            objectName: "copy"
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 24
            text: "Copy"
            font: TextStyles.subheadline
            onClicked: row.copyRequested()
        }
    }
}
