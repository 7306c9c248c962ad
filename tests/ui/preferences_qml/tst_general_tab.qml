import QtQuick
import QtTest
import Noeda

PreferencesView {
    id: view
    preferences: settings
    loginItem: launchAtLogin

    TestCase {
        name: "GeneralTab"
        when: windowShown

        function stepper() { return findChild(view, "baselineStepper") }

        function init() { fixture.removeKey("noeda.dailyTokenBaseline") }

        function test_baseline_steps_by_5000_within_its_range() {
            const baseline = stepper()
            compare(baseline.value, 25000)
            compare(baseline.text, Number(25000).toLocaleString(Qt.locale(), "f", 0) + " tokens")
            baseline.increase()
            compare(settings.dailyTokenBaseline, 30000)
            tryCompare(baseline, "value", 30000)

            settings.dailyTokenBaseline = 5000
            tryCompare(baseline, "value", 5000)
            baseline.decrease()
            compare(settings.dailyTokenBaseline, 5000)
            compare(findChild(baseline, "down").enabled, false)

            settings.dailyTokenBaseline = 195000
            tryCompare(baseline, "value", 195000)
            baseline.increase()
            baseline.increase()
            compare(settings.dailyTokenBaseline, 200000)
        }

        function test_baseline_text_is_right_aligned_in_at_least_110() {
            const text = stepper().children[0]
            verify(text.width >= 110)
            compare(text.horizontalAlignment, Text.AlignRight)
        }

        function test_idle_timeout_shows_and_writes_minutes() {
            const picker = findChild(view, "idleTimeoutPicker")
            compare(picker.currentText, "3 minutes")
            picker.activated(3)
            compare(settings.idleTimeoutMinutes, 10)
            tryCompare(picker, "currentText", "10 minutes")
        }

        function test_display_choice_writes_its_raw_value() {
            const countOnly = findChild(view, "countOnly")
            compare(findChild(view, "iconAndCount").checked, true)
            mouseClick(countOnly)
            compare(settings.menuBarStyle, "countOnly")
            tryCompare(findChild(view, "iconAndCount"), "checked", false)
            compare(countOnly.checked, true)
        }
    }
}
