import QtQuick
import QtTest
import Noeda

PreferencesView {
    id: view
    preferences: settings
    loginItem: launchAtLogin
    selectedTab: 1

    TestCase {
        name: "AlertsAndGoalTab"
        when: windowShown

        function child(name) { return findChild(view, name) }

        function test_detail_rows_hide_and_return_with_their_values_data() {
            return [
                { tag: "threshold", key: "proAlertEnabled", toggle: "thresholdSwitch",
                  rows: ["thresholdRow"], stepper: "thresholdStepper",
                  setting: "proAlertThreshold", value: 95, text: "95% of baseline" },
                { tag: "temperature", key: "proTempAlertEnabled", toggle: "temperatureSwitch",
                  rows: ["temperatureRow", "sustainedRow"], stepper: "sustainedStepper",
                  setting: "proTempAlertMinutes", value: 45, text: "45 min" },
                { tag: "digest", key: "proEndOfDayEnabled", toggle: "digestSwitch",
                  rows: ["deliveryRow"] },
                { tag: "goal", key: "proDailyGoalEnabled", toggle: "goalSwitch",
                  rows: ["goalRow"], stepper: "goalStepper",
                  setting: "proDailyGoal", value: 5000, text: "5k tokens" },
            ]
        }

        function test_detail_rows_hide_and_return_with_their_values(data) {
            const toggle = child(data.toggle).toggle
            data.rows.forEach(row => compare(child(row).visible, false, row))

            mouseClick(toggle)
            compare(settings[data.key], true)
            data.rows.forEach(row => tryCompare(child(row), "visible", true))
            if (data.stepper) {
                settings[data.setting] = data.value
                tryCompare(child(data.stepper), "text", data.text)
            }

            mouseClick(toggle)
            compare(settings[data.key], false)
            data.rows.forEach(row => tryCompare(child(row), "visible", false))

            mouseClick(toggle)
            data.rows.forEach(row => tryCompare(child(row), "visible", true))
            if (data.stepper) {
                compare(settings[data.setting], data.value)
                compare(child(data.stepper).text, data.text)
            }
        }

        function test_steppers_keep_their_ranges_data() {
            return [
                { stepper: "thresholdStepper", setting: "proAlertThreshold", from: 50, to: 95,
                  text: "80% of baseline" },
                { stepper: "temperatureStepper", setting: "proTempAlertThreshold", from: 70, to: 95,
                  text: "85%" },
                { stepper: "sustainedStepper", setting: "proTempAlertMinutes", from: 5, to: 60,
                  text: "20 min" },
                { stepper: "goalStepper", setting: "proDailyGoal", from: 5000, to: 200000,
                  text: "20k tokens" },
            ]
        }

        function test_steppers_keep_their_ranges(data) {
            const stepper = child(data.stepper)
            fixture.removeKey("noeda.pro." + (data.setting === "proDailyGoal" ? "dailyGoal"
                : data.setting.replace(/^pro(.)/, (m, c) => c.toLowerCase())))
            tryCompare(stepper, "text", data.text)
            settings[data.setting] = data.to
            tryCompare(stepper, "value", data.to)
            stepper.increase()
            compare(settings[data.setting], data.to)
            settings[data.setting] = data.from
            tryCompare(stepper, "value", data.from)
            stepper.decrease()
            compare(settings[data.setting], data.from)
        }

        function test_goal_text_in_thousands_from_1000() {
            const tab = child("alertsPage")
            compare(tab.goalText(999), "999")
            compare(tab.goalText(1000), "1k")
            compare(tab.goalText(20000), "20k")
            compare(tab.goalText(12500), "12k")
            compare(tab.goalText(13500), "14k")
        }

        function test_delivery_time_stores_seconds_after_midnight() {
            const field = child("deliveryTime")
            const hours = findChild(field, "hours")
            const minutes = findChild(field, "minutes")

            fixture.removeKey("noeda.pro.endOfDayTime")
            tryCompare(hours, "displayText", "18")
            compare(minutes.displayText, "30")

            // 07:45, picked hour first, then the minutes.
            hours.value = 7
            hours.valueModified()
            minutes.value = 45
            minutes.valueModified()
            compare(settings.proEndOfDayTime, 27900)
            tryCompare(field, "minutes", 45)
            compare(hours.displayText, "07")

            hours.value = 0
            hours.valueModified()
            minutes.value = 0
            minutes.valueModified()
            compare(settings.proEndOfDayTime, 0)
            verify(fixture.hasKey("noeda.pro.endOfDayTime"))
            tryCompare(hours, "displayText", "00")
            compare(minutes.displayText, "00")
        }
    }
}
