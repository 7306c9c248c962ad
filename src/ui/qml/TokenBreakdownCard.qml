import QtQuick
import QtQuick.Layouts
import Noeda

// Today's tokens by type, always all four, each with its share as a bar.
// Shares come against the net total, so they need not add up to one.
Card {
    id: card

    property DayStorePresenter day
    readonly property DayStorePresenter shown: day ? day : FreshDay.day
    // For tests: the rows, one per type in order.
    readonly property alias rows: rowsRepeater

    Column {
        width: parent.width
        spacing: 10

        SectionLabel {
            title: "BREAKDOWN"
            icon: "chart.bar"
        }
        Repeater {
            id: rowsRepeater
            model: card.shown.breakdown

            RowLayout {
                readonly property alias bar: bar

                width: parent.width
                spacing: 8

                Symbol {
                    Layout.preferredWidth: 20
                    name: modelData.symbol
                    size: 12
                    font.weight: Font.Medium
                    color: Appearance.named(modelData.color)
                }
                Text {
                    Layout.preferredWidth: 80
                    text: modelData.label
                    font: TextStyles.font(12)
                    color: Appearance.primaryText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
                ShareBar {
                    id: bar
                    Layout.fillWidth: true
                    implicitHeight: 7
                    share: modelData.share
                    fillColor: Appearance.named(modelData.color)
                }
                Text {
                    objectName: "count"
                    Layout.preferredWidth: 44
                    text: modelData.countText
                    font: TextStyles.font(11, Font.Normal, true)
                    color: Appearance.secondaryText
                    horizontalAlignment: Text.AlignRight
                }
            }
        }
    }
}
