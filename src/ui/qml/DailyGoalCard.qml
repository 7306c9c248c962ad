import QtQuick
import Noeda

// Today's total against the daily goal: the figures, a bar in the level's
// colour and a word of encouragement. No presenter: a fresh day against the
// default goal.
Card {
    id: card

    property GoalPresenter presenter
    readonly property real progress: presenter ? presenter.progress : 0
    readonly property color levelColor: Appearance[presenter ? presenter.levelColor : "green"]

    Column {
        width: parent.width
        spacing: 8

        SectionLabel {
            title: "DAILY GOAL"
            icon: "target"
        }
        // The three texts share the first line's baseline.
        Item {
            width: parent.width
            implicitHeight: total.implicitHeight

            Text {
                id: total
                objectName: "total"
                text: card.presenter ? card.presenter.totalText : "0"
                color: Appearance.primaryText
                font: TextStyles.font(22, Font.Bold, true)
            }
            Text {
                objectName: "goal"
                anchors.baseline: total.baseline
                anchors.left: total.right
                anchors.leftMargin: 8
                text: card.presenter ? card.presenter.goalText : "/ 20.0k"
                color: Appearance.secondaryText
                font: TextStyles.font(13)
            }
            Text {
                objectName: "percent"
                anchors.baseline: total.baseline
                anchors.right: parent.right
                text: card.presenter ? card.presenter.percentText : "0%"
                color: card.levelColor
                font: TextStyles.font(16, Font.DemiBold, true)
            }
        }
        Item {
            objectName: "bar"
            width: parent.width
            height: 7

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Appearance.gray
                opacity: 0.12
            }
            Rectangle {
                objectName: "fill"
                width: Math.max(parent.width * card.progress, 4)
                height: parent.height
                radius: height / 2
                color: card.levelColor
            }
        }
        Text {
            objectName: "message"
            text: card.presenter ? card.presenter.message : "Early in the day \u2014 plenty of runway"
            color: Appearance.secondaryText
            font: TextStyles.font(10)
        }
    }
}
