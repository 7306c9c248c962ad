import QtQuick
import QtTest
import Noeda

Item {
    id: scene
    width: 380
    height: 460

    Component { id: activityCard; CurrentActivityCard { width: 360 } }
    Component { id: totalCard; TotalTokensCard { width: 360 } }
    Component { id: breakdownCard; TokenBreakdownCard { width: 360 } }
    Component { id: temperatureCard; TemperatureCard { width: 176 } }
    Component { id: saturationCard; SaturationCard { width: 176 } }
    Component { id: modeCard; SessionModeCard { width: 360 } }
    Component { id: popover; PopoverView { width: 380; height: 460 } }

    TestCase {
        name: "TodayCards"
        when: windowShown

        function init() {
            testToday.reset()
        }

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function make(component, properties) {
            const card = createTemporaryObject(component, scene, properties || {})
            verify(card)
            return card
        }

        function barOf(card, index) {
            return card.rows.itemAt(index).bar
        }

        // A bar's fill is its share of the track, with no minimum.
        function test_breakdown_bars_follow_their_shares() {
            const card = make(breakdownCard, { day: testToday.day })
            testToday.setTotal(1000)
            testToday.setTokens({ reasoning: 500, input: 250, ai: 1200 })
            compare(card.rows.count, 4)
            const track = barOf(card, 0).width
            verify(track > 100, "the bar takes the rest of the row: " + track)
            fuzzyCompare(barOf(card, 0).fill.width, track * 0.5, 0.01)
            compare(barOf(card, 1).fill.width, 0)
            compare(barOf(card, 1).fill.visible, false)
            fuzzyCompare(barOf(card, 2).fill.width, track * 0.25, 0.01)
            fuzzyCompare(barOf(card, 3).fill.width, track, 0.01)
            compare(findByName(card.rows.itemAt(3), "count").text, "1200")
        }

        // All bars line up: the fixed boxes leave each bar the same track.
        function test_breakdown_tracks_share_one_width() {
            const card = make(breakdownCard, { day: testToday.day })
            testToday.setTokens({ output: 123456 })
            for (let i = 1; i < 4; ++i)
                compare(barOf(card, i).width, barOf(card, 0).width)
            compare(barOf(card, 0).x, 20 + 8 + 80 + 8)
        }

        function test_gauges_fill_their_share_but_never_less_than_four() {
            const temperature = make(temperatureCard, { day: testToday.day })
            const saturation = make(saturationCard, { day: testToday.day })
            compare(temperature.gauge.width, 176 - 20)
            compare(temperature.gauge.fill.width, 4)
            compare(saturation.gauge.fill.width, 4)

            testToday.setTotal(18000)
            testToday.setTokens({ reasoning: 9000, output: 6000, input: 3000 })
            const t = testToday.day.temperature
            verify(t > 0.3 && t < 1, "a mixed day: " + t)
            fuzzyCompare(temperature.gauge.fill.width, 156 * t, 0.01)
            fuzzyCompare(saturation.gauge.fill.width, 156 * 0.72, 0.01)
            compare(findByName(saturation, "value").text, "72%")
            compare(findByName(saturation, "value").color, Appearance.orange)
            compare(findByName(saturation, "level").text, "Near Limit")
            // The temperature's fill carries the gradient, the saturation's one colour.
            verify(temperature.gauge.fill.gradient !== null)
            compare(saturation.gauge.fill.color, Appearance.orange)
        }

        function test_gauges_share_the_row_half_each() {
            const view = make(popover, { presenters: null })
            const row = findByName(view, "gaugesRow")
            const left = findByName(row, "temperatureCard")
            const right = findByName(row, "saturationCard")
            waitForItemPolished(row)
            compare(left.width, (row.width - 8) / 2)
            compare(right.x, left.width + 8)
            compare(left.height, right.height)
            compare(left.gauge.width, left.width - 20)
        }

        // A card with no presenter shows a day with nothing recorded.
        function test_fresh_day_empty_states_data() {
            return [
                { tag: "without presenters", presenters: false },
                { tag: "on a fresh day", presenters: true },
            ]
        }
        function test_fresh_day_empty_states(data) {
            const day = data.presenters ? testToday.day : null
            const trackers = data.presenters ? testToday.trackers : null
            const activity = make(activityCard, { trackers: trackers })
            compare(findByName(activity, "appName").text, "\u2014")
            compare(findByName(activity, "pillText").text, "no tokens")
            const dot = findByName(activity, "dot")
            compare(dot.width, 8)
            fuzzyCompare(dot.color.a, 0.4, 0.01)

            const total = make(totalCard, { day: day })
            compare(findByName(total, "total").text, "0")
            compare(findByName(total, "velocity").text, "0")

            const breakdown = make(breakdownCard, { day: day })
            compare(breakdown.rows.count, 4)
            for (let i = 0; i < 4; ++i) {
                compare(findByName(breakdown.rows.itemAt(i), "count").text, "0")
                compare(barOf(breakdown, i).fill.width, 0)
            }

            const temperature = make(temperatureCard, { day: day })
            compare(findByName(temperature, "value").text, "0%")
            compare(findByName(temperature, "value").color, Appearance.blue)
            compare(findByName(temperature, "level").text, "Repetitive")
            compare(temperature.gauge.fill.width, 4)

            const saturation = make(saturationCard, { day: day })
            compare(findByName(saturation, "value").text, "0%")
            compare(findByName(saturation, "value").color, Appearance.green)
            compare(findByName(saturation, "level").text, "Fresh")
            compare(saturation.gauge.fill.width, 4)

            const mode = make(modeCard, { trackers: trackers })
            compare(findByName(mode, "modeLabel").text, "Idle")
            compare(findByName(mode, "multiplierLine").visible, false)
            compare(findByName(mode, "switchesLine").visible, true)
            compare(findByName(mode, "projectLine").visible, false)
        }

        function test_activity_lights_the_dot_in_the_types_colour() {
            const card = make(activityCard, { trackers: testToday.trackers })
            testToday.setActivity("Code", "ai", 50)
            compare(findByName(card, "dot").color, Appearance.orange)
            compare(findByName(card, "appName").text, "Code")
            compare(findByName(card, "pillText").text, "AI Collab")
            // The pill keeps its place at the trailing edge.
            const pill = findByName(card, "pill")
            compare(pill.mapToItem(card, pill.width, 0).x, card.width - 8)
        }

        // A long name gives way to the pill, not the other way round.
        function test_a_long_app_name_is_cut() {
            const card = make(activityCard, { trackers: testToday.trackers })
            testToday.setActivity("An application with a very long name indeed, longer than the card", "input", 10)
            const name = findByName(card, "appName")
            verify(name.truncated)
            const pill = findByName(card, "pill")
            compare(pill.mapToItem(card, pill.width, 0).x, card.width - 8)
        }

        function test_mode_lines_follow_the_mode() {
            const card = make(modeCard, { trackers: testToday.trackers })
            testToday.setMode("Deep Work")
            testToday.setSwitches(1)
            testToday.setProject("")
            compare(findByName(card, "modeLabel").color, Appearance.purple)
            compare(findByName(card, "multiplierLine").visible, true)
            compare(findByName(card, "projectLine").visible, true)
            compare(findByName(card, "badge").width, 76)
        }
    }
}
