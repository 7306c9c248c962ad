import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// The notifications and the daily goal. A switch's detail rows show only
// while it is on; their values stay stored meanwhile.
Column {
    id: tab

    property PreferencesPresenter preferences

    // "%.0fk" of thousands from 1000 up, with printf's rounding of halves
    // to even (12500 is 12k); the plain number below.
    function goalText(goal) {
        if (goal < 1000)
            return String(goal)
        const thousands = goal / 1000
        let rounded = Math.round(thousands)
        if (rounded - thousands === 0.5 && rounded % 2 !== 0)
            rounded -= 1
        return rounded + "k"
    }

    spacing: 16

    FormSection {
        width: tab.width
        title: "Alerts"

        FormSwitch {
            objectName: "thresholdSwitch"
            label: "Alert at baseline threshold"
            tooltip: "Fire a notification when your daily token count crosses the configured %."
            on: tab.preferences.proAlertEnabled
            onFlipped: (on) => tab.preferences.proAlertEnabled = on
        }
        FormRow {
            objectName: "thresholdRow"
            label: "Threshold"
            visible: tab.preferences.proAlertEnabled

            ValueStepper {
                objectName: "thresholdStepper"
                from: 50
                to: 95
                stepSize: 5
                value: tab.preferences.proAlertThreshold
                format: function (v) { return v + "% of baseline" }
                onEdited: (value) => tab.preferences.proAlertThreshold = value
            }
        }
        FormSwitch {
            objectName: "temperatureSwitch"
            label: "High-flux nudge"
            tooltip: "Notify when cognitive temperature stays above a threshold for a sustained period."
            on: tab.preferences.proTempAlertEnabled
            onFlipped: (on) => tab.preferences.proTempAlertEnabled = on
        }
        FormRow {
            objectName: "temperatureRow"
            label: "Temperature above"
            visible: tab.preferences.proTempAlertEnabled

            ValueStepper {
                objectName: "temperatureStepper"
                from: 70
                to: 95
                stepSize: 5
                value: tab.preferences.proTempAlertThreshold
                format: function (v) { return v + "%" }
                onEdited: (value) => tab.preferences.proTempAlertThreshold = value
            }
        }
        FormRow {
            objectName: "sustainedRow"
            label: "Sustained for"
            visible: tab.preferences.proTempAlertEnabled

            ValueStepper {
                objectName: "sustainedStepper"
                from: 5
                to: 60
                stepSize: 5
                value: tab.preferences.proTempAlertMinutes
                format: function (v) { return v + " min" }
                onEdited: (value) => tab.preferences.proTempAlertMinutes = value
            }
        }
        FormSwitch {
            objectName: "digestSwitch"
            label: "End-of-day digest"
            tooltip: "A short summary of today's cognitive load at a time you choose."
            on: tab.preferences.proEndOfDayEnabled
            onFlipped: (on) => tab.preferences.proEndOfDayEnabled = on
        }
        FormRow {
            objectName: "deliveryRow"
            label: "Delivery time"
            visible: tab.preferences.proEndOfDayEnabled

            DeliveryTimeField {
                objectName: "deliveryTime"
                seconds: tab.preferences.proEndOfDayTime
                onPicked: (seconds) => tab.preferences.proEndOfDayTime = seconds
            }
        }
    }

    FormSection {
        width: tab.width
        title: "Goal"

        FormSwitch {
            objectName: "goalSwitch"
            label: "Daily token goal"
            tooltip: "Show a progress bar toward a self-set daily token target."
            on: tab.preferences.proDailyGoalEnabled
            onFlipped: (on) => tab.preferences.proDailyGoalEnabled = on
        }
        FormRow {
            objectName: "goalRow"
            label: "Target"
            visible: tab.preferences.proDailyGoalEnabled

            ValueStepper {
                objectName: "goalStepper"
                from: 5000
                to: 200000
                stepSize: 5000
                value: tab.preferences.proDailyGoal
                format: function (goal) { return tab.goalText(goal) + " tokens" }
                onEdited: (value) => tab.preferences.proDailyGoal = value
            }
        }
    }
}
