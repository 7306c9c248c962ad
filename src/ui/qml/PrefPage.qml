import QtQuick

// A tab's form, padded, scrolling when its open rows outgrow the window.
Flickable {
    id: page

    default property alias form: holder.data

    clip: true
    contentWidth: width
    contentHeight: holder.childrenRect.height + 2 * 18
    boundsBehavior: Flickable.StopAtBounds

    Item {
        id: holder
        x: 20
        y: 18
        width: page.width - 40
    }
}
