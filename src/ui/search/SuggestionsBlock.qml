pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// What the search screen shows before anything is typed: recent searches, categories and the
// most used tags, each section only when it has something; or, in an empty library, only the
// empty state. `pick` puts a text into the search field.
Column {
    id: root

    required property AppServices services
    required property SearchSuggestions suggestions
    readonly property var recent: root.services.prefs.recentSearches

    signal pick(string text)

    spacing: Theme.gapSmall

    EmptyState {
        width: root.width
        visible: root.suggestions.libraryEmpty
        height: implicitHeight + 80
        title: L10n.tr("Искать пока нечего")
        text: L10n.tr("Сохраните первые видео — и здесь можно будет найти что угодно.")
    }

    SectionTitle {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.recent.length > 0
        text: L10n.tr("Недавние")

        Pressable {
            width: clearLabel.implicitWidth + 16
            height: 30
            accessibleName: clearLabel.text
            focusRadius: 8
            onTapped: root.services.prefs.clearRecentSearches()

            KText {
                id: clearLabel

                anchors.centerIn: parent
                text: L10n.tr("Очистить")
                textStyle: TextStyle.LabelMedium
                color: Theme.secondaryText
            }
        }
    }

    Flow {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.recent.length > 0
        spacing: Theme.gapSmall

        Repeater {
            model: root.recent

            GlassChip {
                required property string modelData

                label: modelData
                icon: "clock"
                checkable: false
                longPressable: false
                secondaryClickable: false
                onTapped: root.pick(modelData)
            }
        }
    }

    SectionTitle {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.suggestions.categories.length > 0
        text: L10n.tr("Категории")
    }

    Flow {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.suggestions.categories.length > 0
        spacing: Theme.gapSmall

        Repeater {
            model: root.suggestions.categories

            GlassChip {
                required property var modelData

                label: modelData.title
                icon: modelData.icon
                checkable: false
                longPressable: false
                secondaryClickable: false
                onTapped: root.suggestions.pickCategory(modelData.key)
            }
        }
    }

    SectionTitle {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.suggestions.tags.length > 0
        text: L10n.tr("Теги")
    }

    Flow {
        width: root.width
        visible: !root.suggestions.libraryEmpty && root.suggestions.tags.length > 0
        spacing: Theme.gapSmall

        Repeater {
            model: root.suggestions.tags

            GlassChip {
                required property string modelData

                label: "#" + modelData
                checkable: false
                longPressable: false
                secondaryClickable: false
                onTapped: root.pick("#" + modelData)
            }
        }
    }
}
