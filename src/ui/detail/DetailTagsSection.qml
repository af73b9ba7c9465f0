pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The video's tags, each with a menu (find the videos with it, remove it), a chip to add tags and
// the suggestions the video does not carry yet.
Column {
    id: root

    required property AppServices services
    required property DetailPageModel model
    property bool inPane: false
    readonly property var tags: root.model.video.tags || []
    readonly property var suggested: root.model.video.suggestedTags || []

    // A search by tag was asked for; a narrow window's page makes way for it.
    signal searched()

    function tagMenu(chip: Item, tag: string) {
        Overlays.menu(chip, [
            { title: L10n.tr("Найти по тегу"), icon: "search", action: () => root.search(tag) },
            { title: L10n.tr("Удалить тег"), icon: "trash", destructive: true, action: () => root.model.removeTag(tag) }
        ], undefined)
    }

    function search(tag: string) {
        SearchRequest.text = "#" + tag
        root.services.nav.go(AppTab.Search)
        root.searched()
    }

    function askTags(chip: Item) {
        Overlays.askText(chip, L10n.tr("Новый тег"), L10n.tr("например, свет"), "").then(answer => {
            if (answer)
                root.model.addTags(answer)
        })
    }

    spacing: Theme.gap

    SectionTitle {
        width: parent.width
        text: L10n.tr("Теги")
    }

    Flow {
        width: parent.width
        spacing: Theme.gapSmall

        Repeater {
            model: root.tags

            GlassChip {
                id: tagChip

                required property string modelData

                objectName: "detailTag"
                label: "#" + tagChip.modelData
                checkable: false
                onTapped: root.tagMenu(tagChip, tagChip.modelData)
            }
        }

        GlassChip {
            id: addChip

            objectName: "detailAddTag"
            icon: "plus"
            label: L10n.tr("Тег")
            accessibleName: L10n.tr("Добавить тег")
            checkable: false
            onTapped: root.askTags(addChip)
        }
    }

    KText {
        visible: root.suggested.length > 0
        text: L10n.tr("Предложено")
        textStyle: TextStyle.BodySmall
    }

    Flow {
        visible: root.suggested.length > 0
        width: parent.width
        spacing: Theme.gapSmall

        Repeater {
            model: root.suggested

            GlassChip {
                id: suggestion

                required property string modelData

                icon: "plus"
                label: "#" + suggestion.modelData
                outlined: true
                checkable: false
                onTapped: root.model.addTags(suggestion.modelData)
            }
        }
    }
}
