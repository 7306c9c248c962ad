import QtQuick
import QtTest
import Noeda

Item {
    width: 300
    height: 100

    SectionLabel {
        id: withIcon
        title: "BREAKDOWN"
        icon: "chart.bar"
    }
    SectionLabel {
        id: withoutIcon
        y: 40
        title: "BREAKDOWN"
    }

    TestCase {
        name: "SectionLabel"
        when: windowShown

        function test_symbol_then_title_four_apart() {
            const symbol = withIcon.children[0]
            const title = withIcon.children[1]
            compare(symbol.visible, true)
            compare(symbol.text, "bar_chart")
            compare(title.x, symbol.width + 4)
            compare(title.font.pixelSize, 10)
            compare(title.font.weight, Font.DemiBold)
            // Qt keeps letter spacing in 64ths of a pixel.
            fuzzyCompare(title.font.letterSpacing, 0.4, 1 / 64)
            compare(title.color, Appearance.secondaryText)
        }

        function test_no_symbol_leaves_no_gap() {
            compare(withoutIcon.children[0].visible, false)
            compare(withoutIcon.children[1].x, 0)
            compare(withoutIcon.width, withIcon.children[1].width)
        }
    }
}
