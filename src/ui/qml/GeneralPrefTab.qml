import QtQuick
import QtQuick.Controls.Fusion
import Noeda

// How much a day holds, when tracking pauses, and what the panel shows.
Column {
    id: tab

    property PreferencesPresenter preferences

    spacing: 16

    FormSection {
        width: tab.width
        title: "Tracking"

        FormRow {
            label: "Daily context window"
            tooltip: "The token ceiling for a fully saturated day. Default: 25 000 (≈ 4 hours of deep work)."

            ValueStepper {
                objectName: "baselineStepper"
                from: 5000
                to: 200000
                stepSize: 5000
                value: tab.preferences.dailyTokenBaseline
                format: function (v) { return Number(v).toLocaleString(Qt.locale(), "f", 0) + " tokens" }
                onEdited: (value) => tab.preferences.dailyTokenBaseline = value
            }
        }
        FormRow {
            label: "Idle timeout"
            tooltip: "How long without keyboard/mouse input before tracking pauses."

            ComboBox {
                objectName: "idleTimeoutPicker"
                readonly property var minutes: [1, 3, 5, 10]
                width: 130
                model: ["1 minute", "3 minutes", "5 minutes", "10 minutes"]
                currentIndex: minutes.indexOf(Number(tab.preferences.idleTimeoutMinutes))
                onActivated: (index) => tab.preferences.idleTimeoutMinutes = minutes[index]
            }
        }
    }

    FormSection {
        width: tab.width
        title: "Menu Bar"

        FormRow {
            label: "Display"

            Column {
                objectName: "displayChoices"

                Repeater {
                    model: [
                        { text: "Icon and token count", style: "iconAndCount" },
                        { text: "Icon only", style: "iconOnly" },
                        { text: "Token count only", style: "countOnly" },
                    ]
                    RadioButton {
                        required property var modelData
                        objectName: modelData.style
                        text: modelData.text
                        font: TextStyles.body
                        checked: tab.preferences.menuBarStyle === modelData.style
                        onClicked: tab.preferences.menuBarStyle = modelData.style
                    }
                }
            }
        }
    }
}
