pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavrel

// The library in numbers: totals, where the videos come from and their categories. Open it with
// `Overlays.sheet(context, component, false, { services: … })`. It follows the library while it
// is open.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    // The room the sheet gives below its header.
    readonly property real room: root.parent ? root.parent.height - header.height : column.implicitHeight
    property alias model: stats

    // Scrolls the body by `delta`, kept within its bounds.
    function scrollBy(delta: real) {
        const last = Math.max(0, body.contentHeight - body.height)
        body.contentY = Math.max(0, Math.min(last, body.contentY + delta))
    }

    objectName: "statsSheet"
    implicitHeight: header.height + column.implicitHeight
    // Nothing in the body takes the keyboard (it only shows figures), so the arrows and the page
    // keys scroll it from wherever the focus is in the sheet.
    Keys.onPressed: function(event) {
        const line = 40
        const page = Math.max(line, body.height - line)
        const steps = {
            [Qt.Key_Down]: line,
            [Qt.Key_Up]: -line,
            [Qt.Key_PageDown]: page,
            [Qt.Key_PageUp]: -page,
            [Qt.Key_End]: body.contentHeight,
            [Qt.Key_Home]: -body.contentHeight
        }
        if (!(event.key in steps) || event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        root.scrollBy(steps[event.key])
        event.accepted = true
    }

    StatsModel {
        id: stats

        services: root.services
    }

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Статистика")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(true)
    }

    Flickable {
        id: body

        objectName: "statsBody"
        anchors.top: header.bottom
        width: root.width
        height: Math.min(column.implicitHeight, root.room)
        contentHeight: column.implicitHeight
        interactive: body.contentHeight > body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Column {
            id: column

            width: body.width
            topPadding: 12
            bottomPadding: 8
            spacing: 4

            RowLayout {
                objectName: "statsTiles"
                width: column.width
                spacing: Theme.gapSmall

                Tile {
                    value: String(stats.total)
                    label: L10n.tr("всего")
                }

                Tile {
                    value: String(stats.week)
                    label: L10n.tr("за неделю")
                }

                Tile {
                    value: stats.watchedShare
                    label: L10n.tr("просмотрено")
                }
            }

            Item {
                width: column.width
                height: Theme.gapSmall
            }

            SectionTitle {
                width: column.width
                text: L10n.tr("Откуда")
            }

            Repeater {
                model: stats.sources

                delegate: StatsBarRow {
                    objectName: "statsSource"
                    width: column.width
                }
            }

            SectionTitle {
                width: column.width
                text: L10n.tr("Категории")
            }

            Repeater {
                model: stats.categories

                delegate: StatsBarRow {
                    objectName: "statsCategory"
                    width: column.width
                    iconRoom: true
                }
            }
        }
    }
}
