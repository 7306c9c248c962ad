import QtQuick
import Noeda

// How much of the daily baseline today has used, in its level's colour.
GaugeCard {
    id: card

    property DayStorePresenter day
    readonly property DayStorePresenter shown: day ? day : FreshDay.day

    title: "SATURATION"
    icon: "memorychip"
    valueText: shown.saturationText
    levelColor: Appearance.named(shown.saturationColor)
    levelName: shown.saturationLevel
    fraction: shown.saturation
}
