pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Every folder as a chip, selected when the video is in it; a tap puts the video in or takes it
// out. "Новая папка" makes one with the video in it.
Column {
    id: root

    required property DetailPageModel model

    spacing: Theme.gap

    SectionTitle {
        width: parent.width
        text: L10n.tr("Папки")
    }

    Flow {
        width: parent.width
        spacing: Theme.gapSmall

        Repeater {
            model: root.model.folders

            GlassChip {
                id: folderChip

                required property var modelData

                objectName: "detailFolder"
                label: folderChip.modelData.name
                icon: folderChip.modelData.icon
                count: folderChip.modelData.count
                selected: folderChip.modelData.selected
                onTapped: root.model.toggleFolder(folderChip.modelData.id)
            }
        }

        GlassChip {
            id: newFolder

            objectName: "detailNewFolder"
            icon: "plus"
            label: L10n.tr("Новая папка")
            checkable: false
            onTapped: Overlays.askText(newFolder, L10n.tr("Новая папка"), L10n.tr("Название"), "").then(name => {
                if (name)
                    root.model.createFolder(name)
            })
        }
    }
}
