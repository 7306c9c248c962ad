import QtQuick
import QtTest
import Noeda

Item {
    id: scene
    width: 380
    height: 460

    readonly property string launchedKey: "noeda.hasLaunchedBefore"
    readonly property string goalKey: "noeda.pro.goalEnabled"

    Component {
        id: rootComponent
        RootPopoverView {
            preferences: testSettings.preferences
        }
    }

    SignalSpy {
        id: completed
        signalName: "onboardingComplete"
    }

    TestCase {
        name: "RootPopoverView"
        when: windowShown

        property var root: null

        function init() {
            testSettings.remove(scene.launchedKey)
            testSettings.remove(scene.goalKey)
        }

        function cleanup() {
            if (root)
                root.destroy()
            root = null
            completed.clear()
        }

        function open() {
            root = createTemporaryObject(rootComponent, scene)
            verify(root)
            completed.target = root
            completed.clear()
            return root
        }

        function onboardingShown() {
            return root.onboarding.item !== null && root.dashboard.item === null
        }

        function waitForDashboard() {
            tryCompare(root.dashboard, "opacity", 1)
            tryVerify(() => root.onboarding.item === null, 1000, "the onboarding is gone")
            verify(root.dashboard.item)
        }

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_fixed_size() {
            open()
            compare(root.width, 380)
            compare(root.height, 460)
        }

        function test_absent_flag_shows_onboarding() {
            open()
            verify(onboardingShown())
            const view = root.onboarding.item
            compare(view.width, 380)
            compare(view.height, 460)
        }

        function test_finishing_sets_flag_signals_once_and_shows_dashboard_data() {
            return [
                { tag: "button", finish: () => mouseClick(findByName(root, "getStarted")) },
                { tag: "Ctrl+Return", finish: () => keyClick(Qt.Key_Return, Qt.ControlModifier) },
                { tag: "Ctrl+Enter", finish: () => keyClick(Qt.Key_Enter, Qt.ControlModifier | Qt.KeypadModifier) },
            ]
        }
        function test_finishing_sets_flag_signals_once_and_shows_dashboard(data) {
            open()
            data.finish()
            compare(testSettings.readBool(scene.launchedKey), true)
            compare(completed.count, 1)
            // A second press while the welcome fades out does nothing more.
            data.finish()
            waitForDashboard()
            compare(completed.count, 1)

            // Opened again, the popover goes straight to the dashboard.
            root.destroy()
            open()
            verify(root.dashboard.item)
            compare(root.onboarding.item, null)
            wait(300)
            compare(completed.count, 0)
        }

        function test_switch_takes_a_quarter_second() {
            open()
            mouseClick(findByName(root, "getStarted"))
            tryCompare(root, "hasLaunched", true)
            const start = Date.now()
            verify(root.dashboard.opacity < 1)
            tryCompare(root.dashboard, "opacity", 1, 2000)
            // Only a lower bound: a busy machine may draw the end later.
            verify(Date.now() - start >= 200, "faded in over " + (Date.now() - start) + " ms")
        }

        function test_flag_written_elsewhere_switches_without_signal() {
            open()
            verify(onboardingShown())
            testSettings.writeBool(scene.launchedKey, true)
            waitForDashboard()
            compare(completed.count, 0)
        }

        function cardNames() {
            const column = root.dashboard.item.cards
            const names = []
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.visible && child.objectName !== "")
                    names.push(child.objectName)
            }
            return names
        }

        readonly property var withoutGoal: [
            "currentActivityCard", "totalTokensCard", "tokenBreakdownCard", "gaugesRow",
            "modeCard", "velocityCard", "weeklyCard", "historyCard", "trendsCard",
            "exportCard", "versionRow"
        ]
        readonly property var withGoal: [
            "currentActivityCard", "totalTokensCard", "tokenBreakdownCard", "gaugesRow",
            "modeCard", "velocityCard", "weeklyCard", "historyCard", "trendsCard",
            "goalCard", "exportCard", "versionRow"
        ]

        function test_goal_card_follows_its_setting_live() {
            testSettings.writeBool(scene.launchedKey, true)
            open()
            compare(cardNames(), withoutGoal)
            testSettings.writeBool(scene.goalKey, true)
            tryCompare(this, "shownCards", withGoal.join(","))
            testSettings.writeBool(scene.goalKey, false)
            tryCompare(this, "shownCards", withoutGoal.join(","))
        }
        property string shownCards: root && root.dashboard.item ? cardNames().join(",") : ""

        function test_goal_card_shown_when_on_at_opening() {
            testSettings.writeBool(scene.launchedKey, true)
            testSettings.writeBool(scene.goalKey, true)
            open()
            compare(cardNames(), withGoal)
        }

        function test_cards_stack_eight_apart_inside_ten_padding() {
            testSettings.writeBool(scene.launchedKey, true)
            open()
            const column = root.dashboard.item.cards
            compare(column.x, 10)
            compare(column.y, 10)
            compare(column.width, 380 - 20)
            const first = findByName(column, "currentActivityCard")
            const second = findByName(column, "totalTokensCard")
            compare(second.y - (first.y + first.height), 8)
            const row = findByName(column, "gaugesRow")
            const left = findByName(row, "temperatureCard")
            const right = findByName(row, "saturationCard")
            compare(left.width, right.width)
            compare(left.width + 8 + right.width, column.width)
        }

        function test_only_the_column_scrolls() {
            testSettings.writeBool(scene.launchedKey, true)
            open()
            const scroller = findByName(root, "scroller")
            verify(scroller.contentHeight > scroller.height, "the cards overflow the popover")
            const headerY = scroller.mapToItem(root, 0, 0).y
            scroller.contentY = scroller.contentHeight - scroller.height
            compare(scroller.mapToItem(root, 0, 0).y, headerY)
        }
    }
}
