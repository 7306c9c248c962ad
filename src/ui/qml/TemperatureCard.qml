import QtQuick
import Noeda

// How evenly today's tokens spread over the types, cold to hot; the gauge
// runs through the whole scale over its filled part.
GaugeCard {
    id: card

    property DayStorePresenter day
    readonly property DayStorePresenter shown: day ? day : FreshDay.day

    title: "TEMPERATURE"
    icon: "thermometer"
    valueText: shown.temperatureText
    levelColor: Appearance.named(shown.temperatureColor)
    levelName: shown.temperatureLevel
    fraction: shown.temperature
    fillGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Appearance.blue }
        GradientStop { position: 0.2; color: Appearance.cyan }
        GradientStop { position: 0.4; color: Appearance.green }
        GradientStop { position: 0.6; color: Appearance.yellow }
        GradientStop { position: 0.8; color: Appearance.orange }
        GradientStop { position: 1; color: Appearance.red }
    }
}
