import QtQuick
import Noeda

// The welcome shown in the popover until the user finishes it. `dismiss`
// is the host's action (handled as onDismiss) and is emitted once, by the
// button or by Ctrl+Return alike.
Rectangle {
    id: view

    // The browsers found and the extension's state in each; none: the
    // line says only what the extension does.
    property BrowserConnectionsPresenter browsers

    signal dismiss()

    property bool finished: false

    function finish() {
        if (finished)
            return
        finished = true
        dismiss()
    }

    color: Appearance.windowBackground

    Column {
        id: stack
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Column {
            id: header
            objectName: "header"
            width: parent.width
            spacing: 6

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "brain.head.profile"
                size: 44
                color: Appearance.blue
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Welcome to Noeda"
                color: Appearance.primaryText
                font: TextStyles.font(TextStyles.title3.pixelSize, Font.Bold)
            }
            Text {
                width: parent.width
                text: "Quantify your cognitive load — before your brain does it for you."
                color: Appearance.secondaryText
                font: TextStyles.caption
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Divider {
            width: parent.width
        }

        Column {
            id: features
            objectName: "features"
            width: parent.width
            spacing: 12

            FeatureRow {
                width: parent.width
                icon: "bolt.fill"
                color: Appearance.purple
                title: "Every app earns tokens"
                description: "Coding, writing, AI sessions — each is weighted by cognitive effort."
            }
            FeatureRow {
                width: parent.width
                icon: "cpu"
                color: Appearance.blue
                title: "Your daily context window"
                description: "Inspired by neuroscience research on prefrontal glutamate saturation."
            }
            FeatureRow {
                objectName: "browserRow"
                width: parent.width
                icon: "safari"
                color: Appearance.orange
                title: "One extension per browser"
                description: view.browsers ? view.browsers.onboardingText
                                           : "Noeda's browser extension reads the active tab's address when you open Claude or ChatGPT."
            }
        }

        // The flexible space: whatever the parts above and below leave.
        Item {
            width: parent.width
            height: Math.max(0, stack.height - header.height - features.height
                             - footerDivider.height - getStarted.height - 5 * stack.spacing - 1)
        }

        Divider {
            id: footerDivider
            width: parent.width
        }

        PushButton {
            id: getStarted
            objectName: "getStarted"
            width: parent.width
            height: 30
            text: "Get Started"
            onClicked: view.finish()
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: view.finish()
    }

    // The user may add the extension while reading this.
    Timer {
        interval: 2000
        repeat: true
        triggeredOnStart: true
        running: view.browsers !== null && view.visible
        onTriggered: view.browsers.refresh()
    }
}
