import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Noeda

// The preferences window's content: a tab bar under a little space, over
// the selected tab's form. Every control reads and writes its setting
// through the presenters at once; there is nothing to apply or cancel.
Pane {
    id: view

    property PreferencesPresenter preferences
    property LoginItemPresenter loginItem
    property BrowserConnectionsPresenter browsers
    property alias selectedTab: tabs.currentIndex
    readonly property alias pages: pages

    width: 420
    height: 480
    padding: 0

    // The controls draw in the view's appearance, not the Qt palette's.
    palette.window: Appearance.windowBackground
    palette.windowText: Appearance.primaryText
    palette.base: Appearance.controlBackground
    palette.alternateBase: Appearance.windowBackground
    palette.text: Appearance.primaryText
    palette.button: Appearance.controlBackground
    palette.buttonText: Appearance.primaryText
    palette.highlight: Appearance.blue
    palette.highlightedText: "white"
    palette.toolTipBase: Appearance.controlBackground
    palette.toolTipText: Appearance.primaryText
    palette.light: Appearance.dark ? Qt.lighter(Appearance.controlBackground, 1.4) : "white"
    palette.midlight: Appearance.dark ? Qt.lighter(Appearance.controlBackground, 1.2) : Qt.darker(Appearance.controlBackground, 1.05)
    palette.mid: Appearance.dark ? Qt.lighter(Appearance.controlBackground, 1.6) : Qt.darker(Appearance.controlBackground, 1.25)
    palette.dark: Appearance.dark ? Qt.lighter(Appearance.controlBackground, 1.8) : Qt.darker(Appearance.controlBackground, 1.5)
    palette.shadow: Appearance.dark ? "black" : Qt.darker(Appearance.controlBackground, 2)

    background: Rectangle {
        color: Appearance.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredHeight: 10
        }
        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            background: null

            PrefTabButton {
                objectName: "generalTab"
                width: 96
                text: "General"
                symbol: "slider.horizontal.3"
            }
            PrefTabButton {
                objectName: "alertsTab"
                width: 96
                text: "Alerts & Goal"
                symbol: "star.fill"
            }
            PrefTabButton {
                objectName: "systemTab"
                width: 96
                text: "System"
                symbol: "desktopcomputer"
            }
        }
        Divider {
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            PrefPage {
                GeneralPrefTab {
                    objectName: "generalPage"
                    width: parent.width
                    preferences: view.preferences
                }
            }
            PrefPage {
                AlertsAndGoalPrefTab {
                    objectName: "alertsPage"
                    width: parent.width
                    preferences: view.preferences
                }
            }
            PrefPage {
                SystemPrefTab {
                    objectName: "systemPage"
                    width: parent.width
                    loginItem: view.loginItem
                    browsers: view.browsers
                }
            }
        }
    }
}
