import QtQuick
import QtTest
import Noeda

// The trend cards' geometry on a card as wide as the dashboard's column.
Item {
    id: scene
    width: 360
    height: 900

    Component {
        id: velocityComponent
        VelocityChartCard { width: 360; presenter: testHistory.presenter }
    }
    Component {
        id: weeklyComponent
        WeeklyChartCard { width: 360; presenter: testHistory.presenter }
    }
    Component {
        id: historyComponent
        DailyHistoryCard { width: 360; presenter: testHistory.presenter }
    }
    Component {
        id: trendsComponent
        TrendsCard { width: 360; presenter: testHistory.presenter }
    }
    Component {
        id: dashboardComponent
        PopoverView { width: 380; height: 460 }
    }

    TestCase {
        name: "TrendCards"
        when: windowShown

        function init() {
            testHistory.reset()
        }

        function findAll(item, name, found) {
            found = found || []
            if (item.objectName === name)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                findAll(item.children[i], name, found)
            return found
        }
        function find(item, name) {
            const found = findAll(item, name)
            return found.length > 0 ? found[0] : null
        }
        // Positioners lay out on the next polish.
        function laidOut(card) {
            tryVerify(() => !findAll(card, "").concat([card]).some(item => isPolishScheduled(item)))
            return card
        }
        function shown(item) {
            for (let at = item; at; at = at.parent) {
                if (!at.visible)
                    return false
            }
            return true
        }

        function test_velocity_bars_follow_their_ratios_with_a_minimum() {
            testHistory.setHourly([0, 0, 120, 600, 300, 0, 40, 1200])
            const card = laidOut(createTemporaryObject(velocityComponent, scene))
            const bars = findAll(card, "velocityBar")
            compare(bars.length, 8)
            const heights = bars.map(bar => bar.height)
            compare(heights, [3, 3, 6.4, 32, 16, 3, 3, 64])
            for (const bar of bars)
                compare(bar.width, 30)
            // Bars of every height stand on one baseline.
            const chart = find(card, "velocityChart")
            for (const bar of bars)
                compare(bar.mapToItem(chart, 0, bar.height).y, bars[0].mapToItem(chart, 0, 3).y)
            compare(bars[7].opacity, 0.85)
        }

        function test_velocity_without_buckets_keeps_the_chart_height() {
            const card = createTemporaryObject(velocityComponent, scene)
            compare(findAll(card, "velocityBar").length, 0)
            compare(find(card, "velocityChart").height, 80)
        }

        function test_weekly_columns_share_the_full_width_data() {
            return [
                { tag: "today only", entries: [{ label: "Today", tokens: 5, isToday: true }],
                  heights: [60] },
                { tag: "today at zero", entries: [{ label: "Today", tokens: 0, isToday: true }],
                  heights: [3] },
                { tag: "three days", entries: [
                    { label: "Mon", tokens: 400, isToday: false },
                    { label: "Yest.", tokens: 100, isToday: false },
                    { label: "Today", tokens: 0, isToday: true }], heights: [60, 15, 3] },
            ]
        }
        function test_weekly_columns_share_the_full_width(data) {
            testHistory.setWeekly(data.entries)
            const card = laidOut(createTemporaryObject(weeklyComponent, scene))
            const chart = find(card, "weeklyChart")
            const columns = findAll(card, "weeklyColumn")
            compare(columns.length, data.entries.length)
            const content = card.width - 2 * card.padding
            compare(chart.width, content)
            const n = columns.length
            for (let i = 0; i < n; ++i) {
                fuzzyCompare(columns[i].width, (content - 4 * (n - 1)) / n, 0.001)
                fuzzyCompare(columns[i].x, i * (columns[i].width + 4), 0.001)
            }
            fuzzyCompare(columns[n - 1].x + columns[n - 1].width, content, 0.001)
            const bars = findAll(card, "weeklyBar")
            compare(bars.map(bar => bar.height), data.heights)
            for (const bar of bars)
                compare(bar.width, columns[0].width)
            compare(shown(find(card, "weeklyEmpty")), false)
        }

        function test_weekly_empty_and_peak_hour() {
            const card = laidOut(createTemporaryObject(weeklyComponent, scene))
            verify(shown(find(card, "weeklyEmpty")))
            compare(find(card, "weeklyEmpty").text, "No history yet.")
            compare(shown(find(card, "weeklyChart")), false)
            compare(shown(find(card, "peakHourDivider")), false)
            compare(shown(find(card, "peakHourRow")), false)
            const emptyHeight = card.height

            testHistory.setPeakHour("9 AM")
            verify(shown(find(card, "peakHourDivider")))
            verify(shown(find(card, "peakHourRow")))
            compare(find(card, "peakHourText").text, "Peak hour: 9 AM")
            laidOut(card)
            verify(card.height > emptyHeight)
        }

        function test_history_bars_take_their_share_of_the_track() {
            testHistory.setDays([
                { label: "Today", tokens: 0, isToday: true },
                { label: "Yest.", tokens: 20000, isToday: false },
                { label: "Mon", tokens: 5000, isToday: false },
            ])
            const card = laidOut(createTemporaryObject(historyComponent, scene))
            compare(findAll(card, "historyRow").length, 3)
            const tracks = findAll(card, "historyTrack")
            const bars = findAll(card, "historyBar")
            // 340 of content less the label box, the figure box and two gaps.
            compare(tracks[0].width, 340 - 70 - 44 - 16)
            compare(bars[0].width, 3)
            compare(bars[1].width, tracks[1].width)
            compare(bars[2].width, tracks[2].width / 4)
            compare(bars[0].height, 7)
            compare(bars[0].opacity, 0.9)
            compare(bars[1].opacity, 0.6)
            compare(shown(find(card, "historyEmpty")), false)
        }

        function test_history_empty_before_the_first_computation() {
            const card = createTemporaryObject(historyComponent, scene)
            verify(shown(find(card, "historyEmpty")))
            compare(find(card, "historyEmpty").text, "No data yet \u2014 come back tomorrow!")
            compare(findAll(card, "historyRow").length, 0)
        }

        function test_trends_show_the_change_or_wait_for_history() {
            const card = createTemporaryObject(trendsComponent, scene)
            verify(shown(find(card, "trendsEmpty")))
            compare(find(card, "trendsEmpty").text,
                    "Not enough history yet \u2014 check back in two weeks.")
            compare(shown(find(card, "weekOverWeek")), false)
            compare(shown(find(card, "heaviestDayRow")), false)

            // Seven days only: still the heaviest day under the wait.
            testHistory.setPeakDay("Tuesday")
            verify(shown(find(card, "trendsEmpty")))
            verify(shown(find(card, "heaviestDayDivider")))
            compare(find(card, "heaviestDayText").text, "Heaviest day: Tuesdays")

            testHistory.setWeekOverWeek(42000, 29580, 0.42)
            laidOut(card)
            compare(shown(find(card, "trendsEmpty")), false)
            const row = find(card, "weekOverWeek")
            verify(shown(row))
            compare(find(card, "thisWeekText").text, "42.0k")
            const change = find(card, "changeText")
            compare(change.text, "\u2191 42%")
            compare(change.color, Appearance.named("red"))
            // The change sits against the card's trailing edge.
            fuzzyCompare(change.mapToItem(row, change.width, 0).x, row.width, 0.5)
        }

        function test_dashboard_without_presenters_shows_every_empty_state() {
            const view = createTemporaryObject(dashboardComponent, scene)
            const velocity = find(view, "velocityCard")
            compare(findAll(velocity, "velocityBar").length, 0)
            compare(find(velocity, "velocityChart").height, 80)
            verify(shown(find(find(view, "weeklyCard"), "weeklyEmpty")))
            verify(shown(find(find(view, "historyCard"), "historyEmpty")))
            verify(shown(find(find(view, "trendsCard"), "trendsEmpty")))
        }
    }
}
