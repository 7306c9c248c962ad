import QtQuick
import QtTest
import Noeda

Item {
    id: scene
    width: 380
    height: 100

    Component {
        id: rowComponent
        AppVersionRow {
            width: 360
            presenter: testCards.updates
        }
    }

    TestCase {
        name: "AppVersionRow"
        when: windowShown

        // Laid out and drawn, so presses land where the items are.
        function shown(component) {
            const item = createTemporaryObject(component, scene)
            waitForRendering(item)
            return item
        }

        function init() {
            testCards.reset()
        }

        function test_no_update_shows_only_the_version() {
            const row = shown(rowComponent)
            compare(findChild(row, "version").text, "v1.4.5")
            compare(findChild(row, "date").text, "2026-05-30")
            verify(!findChild(row, "updateButton").visible)
        }

        function test_button_through_its_states() {
            const row = shown(rowComponent)
            const button = findChild(row, "updateButton")
            const label = findChild(row, "buttonText")
            const spinner = findChild(row, "spinner")
            testCards.offerUpdate("1.4.6")
            verify(button.visible)
            compare(label.text, "v1.4.6 available")
            compare(label.color, Appearance.orange)
            verify(!spinner.visible)
            // At the right end of the row.
            compare(button.x + button.width, 360 - 4)

            mouseClick(button)
            compare(testCards.downloadsStarted, 1)
            compare(label.text, "Downloading\u2026")
            compare(label.color, Appearance.orange)
            verify(spinner.visible)
            compare(spinner.width, 9)
            verify(!button.enabled)
            mouseClick(button)
            compare(testCards.downloadsStarted, 1)

            testCards.finishDownload(false)
            compare(label.text, "Failed \u2014 retry")
            compare(label.color, Appearance.red)
            verify(!spinner.visible)
            verify(button.enabled)

            mouseClick(button)
            compare(testCards.downloadsStarted, 2)
            compare(label.text, "Downloading\u2026")
            compare(label.color, Appearance.orange)

            testCards.clearUpdate()
            verify(!button.visible)
        }
    }
}
