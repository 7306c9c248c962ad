import QtQuick
import QtTest
import Noeda

Item {
    id: scene
    width: 380
    height: 460

    readonly property string enabledKey: "noeda.pro.goalEnabled"
    readonly property string goalKey: "noeda.pro.dailyGoal"

    Component {
        id: popoverComponent
        PopoverView {
            width: 380
            height: 460
            preferences: testSettings.preferences
        }
    }
    Component {
        id: cardComponent
        DailyGoalCard {
            width: 360
            presenter: testSettings.goal
        }
    }

    TestCase {
        name: "DailyGoalCard"
        when: windowShown

        // Laid out and drawn, so presses land where the items are.
        function shown(component) {
            const item = createTemporaryObject(component, scene)
            waitForRendering(item)
            return item
        }

        function init() {
            testSettings.remove(scene.enabledKey)
            testSettings.remove(scene.goalKey)
            testSettings.setTotal(0)
        }

        function text(item, name) {
            return findChild(item, name).text
        }

        function test_inserted_and_removed_with_the_setting_while_shown() {
            const popover = createTemporaryObject(popoverComponent, scene)
            const slot = findChild(popover, "goalCard")
            compare(slot.item, null)
            testSettings.writeBool(scene.enabledKey, true)
            tryVerify(() => slot.item !== null)
            verify(slot.visible)
            // Without presenters: a fresh day against the default goal.
            compare(text(slot.item, "total"), "0")
            compare(text(slot.item, "goal"), "/ 20.0k")
            compare(text(slot.item, "percent"), "0%")
            compare(text(slot.item, "message"), "Early in the day \u2014 plenty of runway")
            compare(slot.height, slot.item.implicitHeight)
            testSettings.writeBool(scene.enabledKey, false)
            tryVerify(() => slot.item === null)
            verify(!slot.visible)
        }

        function test_figures_follow_the_total_and_the_goal_setting() {
            const card = shown(cardComponent)
            testSettings.setTotal(12345)
            compare(text(card, "total"), "12.3k")
            compare(text(card, "goal"), "/ 20.0k")
            compare(text(card, "percent"), "61%")
            compare(findChild(card, "percent").color, Appearance.green)
            testSettings.writeInteger(scene.goalKey, 13000)
            tryCompare(findChild(card, "percent"), "text", "94%")
            compare(text(card, "goal"), "/ 13.0k")
            compare(findChild(card, "percent").color, Appearance.red)
            compare(findChild(card, "fill").color, Appearance.red)
            compare(text(card, "message"), "Almost there!")
        }

        function test_bar_width_follows_progress_with_a_minimum_data() {
            return [
                { tag: "empty", total: 0, share: 0 },
                { tag: "a sliver", total: 100, share: 0 },
                { tag: "half", total: 10000, share: 0.5 },
                { tag: "past the goal", total: 30000, share: 1 },
            ]
        }
        function test_bar_width_follows_progress_with_a_minimum(data) {
            const card = shown(cardComponent)
            testSettings.setTotal(data.total)
            const bar = findChild(card, "bar")
            compare(bar.width, 360 - 20)
            compare(bar.height, 7)
            compare(findChild(card, "fill").width, Math.max(bar.width * data.share, 4))
        }

        function test_texts_share_a_baseline() {
            const card = shown(cardComponent)
            const total = findChild(card, "total")
            for (const name of ["goal", "percent"]) {
                const other = findChild(card, name)
                compare(other.y + other.baselineOffset, total.y + total.baselineOffset, name)
            }
            verify(findChild(card, "percent").x + findChild(card, "percent").width <= 340)
        }
    }
}
