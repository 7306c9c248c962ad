import QtQuick
import QtTest
import Noeda

TestCase {
    name: "TextStyles"

    function test_sizes_of_the_named_styles_data() {
        return [
            { tag: "title 3", font: TextStyles.title3, size: 15 },
            { tag: "body", font: TextStyles.body, size: 13 },
            { tag: "subheadline", font: TextStyles.subheadline, size: 11 },
            { tag: "caption", font: TextStyles.caption, size: 10 },
        ]
    }

    function test_sizes_of_the_named_styles(data) {
        compare(data.font.pixelSize, data.size)
        compare(data.font.family, "Lato")
    }

    function test_font_n_in_a_weight_and_design() {
        const plain = TextStyles.font(11)
        compare(plain.pixelSize, 11)
        compare(plain.weight, Font.Normal)
        const figure = TextStyles.font(32, Font.Bold, true)
        compare(figure.family, "JetBrains Mono")
        compare(figure.weight, Font.Bold)
    }
}
