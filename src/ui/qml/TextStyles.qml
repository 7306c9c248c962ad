pragma Singleton
import QtQuick

// The text styles of the views. Sizes are points of the layout, which are
// QML's logical pixels.
QtObject {
    readonly property string family: "Lato"
    readonly property string monospacedFamily: "JetBrains Mono"

    readonly property font title3: Qt.font({ family: family, pixelSize: 15 })
    readonly property font body: Qt.font({ family: family, pixelSize: 13 })
    readonly property font subheadline: Qt.font({ family: family, pixelSize: 11 })
    readonly property font caption: Qt.font({ family: family, pixelSize: 10 })

    // "font n" of the cards: the text family at n points in a weight
    // (Font.Normal, Font.Medium, Font.DemiBold for semibold, Font.Bold),
    // in the monospaced design when asked.
    function font(size, weight, monospaced) {
        return Qt.font({
            family: monospaced ? monospacedFamily : family,
            pixelSize: size,
            weight: weight === undefined ? Font.Normal : weight
        })
    }
}
