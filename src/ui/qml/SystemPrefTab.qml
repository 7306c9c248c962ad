import QtQuick
import Noeda

// How the program starts, where this copy came from, and the browsers it
// reads the active tab of.
Column {
    id: tab

    property LoginItemPresenter loginItem
    property BrowserConnectionsPresenter browsers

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

    BrowserConnectionsSection {
        objectName: "browserSection"
        width: tab.width
        browsers: tab.browsers
    }
}
