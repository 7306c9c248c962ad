import QtQuick
import Noeda

// Copy today's summary, save the history as CSV. After a copy the first
// row confirms it for two seconds; no presenter: the idle rows, pressing
// does nothing.
Card {
    id: card

    property ExportPresenter presenter

    Column {
        width: parent.width
        spacing: 8

        SectionLabel {
            title: "EXPORT"
            icon: "square.and.arrow.up"
        }
        ExportActionRow {
            objectName: "copyButton"
            width: parent.width
            symbol: card.presenter ? card.presenter.copySymbol : "doc.on.clipboard.fill"
            symbolColor: Appearance[card.presenter ? card.presenter.copySymbolColor : "blue"]
            title: card.presenter ? card.presenter.copyTitle : "Copy Summary"
            titleColor: Appearance[card.presenter ? card.presenter.copyTitleColor : "primaryText"]
            onClicked: if (card.presenter) card.presenter.copySummary()
        }
        Divider {
            width: parent.width
        }
        ExportActionRow {
            objectName: "csvButton"
            width: parent.width
            symbol: "arrow.down.circle.fill"
            symbolColor: Appearance.blue
            title: "Export CSV\u2026"
            titleColor: Appearance.primaryText
            onClicked: if (card.presenter) card.presenter.exportCSV()
        }
    }
}
