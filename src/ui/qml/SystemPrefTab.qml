import QtQuick
import Noeda

// How the program starts and where this copy came from.
Column {
    id: tab

    property LoginItemPresenter loginItem

    spacing: 16

    FormSection {
        width: tab.width
        title: "System"

        LaunchAtLoginRow {
            objectName: "launchAtLoginRow"
            loginItem: tab.loginItem
        }
        FormRow {
            objectName: "distributionRow"
            label: "Distribution"
            tooltip: "How this copy of Noeda was obtained."

            Text {
                text: "Direct"
                color: Appearance.secondaryText
                font: TextStyles.body
            }
        }
    }
}
