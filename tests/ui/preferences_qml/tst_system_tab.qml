import QtQuick
import QtTest
import Noeda

PreferencesView {
    id: view
    preferences: settings
    loginItem: launchAtLogin
    browsers: browserConnections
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

        function browserRow(index) {
            const rows = findChild(view, "browserRows")
            return rows.itemAt(index)
        }

        function test_each_browser_shows_its_state_and_steps() {
            const chromium = browserRow(0)
            compare(findChild(chromium, "name").text, "Chromium")
            compare(findChild(chromium, "status").text, "Not connected")
            compare(findChild(chromium, "path").text, "/usr/share/noeda/browser-extension")
            verify(findChild(chromium, "pathRow").visible)
            compare(findChild(browserRow(1), "path").text,
                    "/usr/share/noeda/browser-extension-firefox.xpi")
            compare(findChild(view, "noneFound").visible, false)
        }

        function test_copy_puts_the_path_on_the_clipboard() {
            mouseClick(findChild(browserRow(1), "copy"))
            compare(fixture.lastCopied(), "/usr/share/noeda/browser-extension-firefox.xpi")
        }

        // Last: the connection stays for the rest of this file.
        function test_z_a_connection_shows_while_the_tab_is_open() {
            fixture.connectBrowser("chromium")
            // The rows are made again from the new list.
            tryVerify(() => findChild(browserRow(0), "status").text === "Connected", 3000)
            compare(findChild(browserRow(0), "pathRow").visible, false)
            compare(findChild(browserRow(1), "status").text, "Not connected")
        }
    }
}
