import QtQuick
import Noeda

// Whether Noeda's extension is connected in each browser found, asked again
// every two seconds while shown, so adding it in a browser shows here at
// once.
FormSection {
    id: section

    property BrowserConnectionsPresenter browsers

    function refresh() {
        if (browsers && visible)
            browsers.refresh()
    }

    title: "Browser extension"

    Text {
        objectName: "noneFound"
        width: parent.width
        visible: text !== ""
        topPadding: 8
        bottomPadding: 8
        text: section.browsers ? section.browsers.noneFound : ""
        color: Appearance.secondaryText
        font: TextStyles.body
        wrapMode: Text.Wrap
    }
    Repeater {
        objectName: "browserRows"
        model: section.browsers ? section.browsers.browsers : []

        BrowserConnectionRow {
            browser: modelData
            divided: index > 0
            onCopyRequested: section.browsers.copyPath(index)
        }
    }

    Timer {
        interval: 2000
        repeat: true
        running: section.visible && section.browsers !== null
        onTriggered: section.refresh()
    }
    Component.onCompleted: refresh()
    onVisibleChanged: refresh()
}
