import QtQuick
import Noeda

// Holds a card's place in the dashboard until the card itself is built.
Card {
    id: placeholder

    property string title

    implicitHeight: 56

    SectionLabel {
        title: placeholder.title
    }
}
