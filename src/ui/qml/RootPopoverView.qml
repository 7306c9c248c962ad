import QtQuick
import Noeda

// What the popover holds: the welcome until the onboarding flag is set,
// then the dashboard, crossfading in a quarter of a second. The flag is read
// live, so a write from elsewhere switches too, without the signal.
Item {
    id: root

    property PreferencesPresenter preferences
    // The cards' presenters; none: every card shows its empty state.
    property Dashboard presenters
    // The browsers' connections for the welcome; none: it leaves them out.
    property BrowserConnectionsPresenter browsers
    readonly property bool hasLaunched: preferences ? preferences.hasLaunchedBefore : false
    readonly property alias onboarding: onboardingLoader
    readonly property alias dashboard: dashboardLoader

    // The user finished the welcome; the host passes it on to the program.
    signal onboardingComplete()

    width: 380
    height: 460

    Loader {
        id: dashboardLoader
        anchors.fill: parent
        active: root.hasLaunched
        opacity: root.hasLaunched ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
        sourceComponent: PopoverView {
            preferences: root.preferences
            presenters: root.presenters
        }
    }
    Loader {
        id: onboardingLoader
        anchors.fill: parent
        // Stays until it has faded out.
        active: !root.hasLaunched || opacity > 0
        opacity: root.hasLaunched ? 0 : 1
        Behavior on opacity {
            NumberAnimation {
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
        sourceComponent: OnboardingView {
            browsers: root.browsers
            onDismiss: {
                root.preferences.hasLaunchedBefore = true
                root.onboardingComplete()
            }
        }
    }
}
