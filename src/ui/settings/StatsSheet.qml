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

    required property Answer answer
    required property AppServices services
    // The room the sheet gives below its header.
    readonly property real room: root.parent ? root.parent.height - header.height : column.implicitHeight
    property alias model: stats

    objectName: "statsSheet"
    implicitHeight: header.height + column.implicitHeight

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
