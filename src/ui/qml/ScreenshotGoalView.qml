import QtQuick
import Noeda

// The daily goal card alone, whatever the goal switch says.
ScreenshotFrame {
    id: view

    DailyGoalCard {
        objectName: "goalCard"
        width: parent.width
        presenter: view.presenters ? view.presenters.goal : null
    }
}
