import QtQuick
import QtTest
import Noeda

Item {
    id: scene
    width: 380
    height: 300

    Component {
        id: cardComponent
        ExportCard {
            width: 360
            presenter: testCards.exports
        }
    }

    TestCase {
        name: "ExportCard"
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

        function title(row) {
            return findChild(row, "title")
        }

        function test_copy_shows_copied_for_two_seconds() {
            const card = shown(cardComponent)
            const copy = findChild(card, "copyButton")
            compare(title(copy).text, "Copy Summary")
            compare(title(copy).color, Appearance.primaryText)
            mouseClick(copy)
            compare(testCards.copies, 1)
            compare(title(copy).text, "Copied!")
            compare(title(copy).color, Appearance.green)
            testCards.advance(1.9)
            compare(title(copy).text, "Copied!")
            testCards.advance(0.1)
            compare(title(copy).text, "Copy Summary")
            compare(title(copy).color, Appearance.primaryText)
        }

        function test_whole_row_takes_the_press() {
            const card = shown(cardComponent)
            const csv = findChild(card, "csvButton")
            compare(csv.width, 360 - 20)
            compare(title(csv).text, "Export CSV\u2026")
            // The blank space between the title and the chevron.
            mouseClick(csv, csv.width * 0.7, csv.height / 2)
            compare(testCards.csvExports, 1)
            compare(testCards.copies, 0)
            compare(title(findChild(card, "copyButton")).text, "Copy Summary")
        }

        function test_keyboard_presses_the_focused_row() {
            const card = shown(cardComponent)
            const copy = findChild(card, "copyButton")
            copy.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(testCards.copies, 1)
            compare(title(copy).text, "Copied!")
        }
    }
}
