pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The library in numbers: totals, where the videos come from and their categories. Open it with
// `Overlays.sheet(context, component, false, { services: … })`.
Item {
    id: root

    required property Answer answer
    required property AppServices services

    objectName: "statsSheet"
    implicitHeight: header.height

    SheetHeader {
        id: header

        width: root.width
        title: L10n.tr("Статистика")
        trailingLabel: L10n.tr("Готово")
        onTrailing: root.answer.resolve(true)
    }
}
