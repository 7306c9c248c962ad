import QtQuick
import QtTest
import Noeda

PreferencesView {
    id: view
    preferences: settings
    loginItem: launchAtLogin
    selectedTab: 2

    TestCase {
        name: "SystemTab"
        when: windowShown

        function test_a_failed_registration_springs_the_switch_back() {
            const row = findChild(view, "launchAtLoginRow")
            compare(row.toggle.checked, false)
            compare(row.tooltip, "Enable to start Noeda automatically at login.")

            mouseClick(row.toggle)
            compare(row.toggle.checked, true)
            compare(row.tooltip, "Noeda starts automatically at login.")

            fixture.failLoginItemChanges("cannot write the autostart entry")
            mouseClick(row.toggle)
            compare(row.toggle.checked, true, "sprang back on")
            compare(row.tooltip, "Noeda starts automatically at login.")
        }

        function test_distribution_is_direct() {
            const row = findChild(view, "distributionRow")
            compare(row.tooltip, "How this copy of Noeda was obtained.")
            compare(row.children[1].children[0].text, "Direct")
        }
    }
}
