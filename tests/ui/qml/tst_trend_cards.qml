import QtQuick
import QtTest
import Noeda

// The trend cards' geometry on a card as wide as the dashboard's column.
Item {
    id: scene
    width: 360
    height: 900

    Component {
        id: velocityComponent
        VelocityChartCard { width: 360; presenter: testHistory.presenter }
    }

    TestCase {
        name: "TrendCards"
        when: windowShown

        function init() {
            testHistory.reset()
        }

        function findAll(item, name, found) {
            found = found || []
            if (item.objectName === name)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function find(item, name) {
            const found = findAll(item, name)
            return found.length > 0 ? found[0] : null
        }
        // Positioners lay out on the next polish.
        function laidOut(card) {
            tryVerify(() => !findAll(card, "").concat([card]).some(item => isPolishScheduled(item)))
            return card
        }
        function shown(item) {
            for (let at = item; at; at = at.parent) {
                if (!at.visible)
                    return false
            }
            return true
        }

        function test_velocity_bars_follow_their_ratios_with_a_minimum() {
            testHistory.setHourly([0, 0, 120, 600, 300, 0, 40, 1200])
            const card = laidOut(createTemporaryObject(velocityComponent, scene))
            const bars = findAll(card, "velocityBar")
            compare(bars.length, 8)
            const heights = bars.map(bar => bar.height)
            compare(heights, [3, 3, 6.4, 32, 16, 3, 3, 64])
            for (const bar of bars)
                compare(bar.width, 30)
            // Bars of every height stand on one baseline.
            const chart = find(card, "velocityChart")
            for (const bar of bars)
                compare(bar.mapToItem(chart, 0, bar.height).y, bars[0].mapToItem(chart, 0, 3).y)
            compare(bars[7].opacity, 0.85)
        }

        function test_velocity_without_buckets_keeps_the_chart_height() {
            const card = createTemporaryObject(velocityComponent, scene)
            compare(findAll(card, "velocityBar").length, 0)
            compare(find(card, "velocityChart").height, 80)
        }
    }
}
