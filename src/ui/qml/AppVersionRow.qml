import QtQuick
import Noeda

// The running version at the foot of the dashboard and, while a newer
// release is known, the button that downloads it. No card look.
Item {
    id: row

    property UpdatePresenter presenter
    readonly property bool buttonShown: presenter ? presenter.buttonShown : false
    readonly property color buttonColor: Appearance[presenter ? presenter.buttonColor : "orange"]

    implicitHeight: 4 + Math.max(texts.implicitHeight, button.implicitHeight)

    Row {
        id: texts
        x: 4
        y: 4
        spacing: 8

        Text {
            objectName: "version"
            anchors.verticalCenter: parent.verticalCenter
            text: row.presenter ? row.presenter.versionText : ""
            color: Appearance.secondaryText
            font: TextStyles.font(10, Font.Medium, true)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u00b7"
            color: Appearance.secondaryText
            opacity: 0.5
            font: TextStyles.font(10)
        }
        Text {
            objectName: "date"
            anchors.verticalCenter: parent.verticalCenter
            text: row.presenter ? row.presenter.dateText : ""
            color: Appearance.secondaryText
            opacity: 0.7
            font: TextStyles.font(10)
        }
    }

    PlainButton {
        id: button
        objectName: "updateButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: 4 + (texts.implicitHeight - implicitHeight) / 2
        visible: row.buttonShown
        enabled: row.presenter !== null && !row.presenter.downloading
        accessibleName: buttonText.text
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        onClicked: row.presenter.download()

        Row {
            id: label
            spacing: 4

            BusySpinner {
                objectName: "spinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.presenter !== null && row.presenter.downloading
                color: row.buttonColor
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: row.presenter ? row.presenter.buttonSymbol : ""
                size: 9
                color: row.buttonColor
            }
            Text {
                id: buttonText
                objectName: "buttonText"
                anchors.verticalCenter: parent.verticalCenter
                text: row.presenter ? row.presenter.buttonText : ""
                color: row.buttonColor
                font: TextStyles.font(10, Font.Medium)
            }
        }
    }
}
