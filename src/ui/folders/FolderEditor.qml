pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The folder editor's sheet: the name, the symbol, and the rules by which the folder collects
// videos (words and categories). "Готово" saves and closes, except with a blank name, when it does
// nothing; "Отмена" closes without a change. Open it through FolderActions.edit.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: header.title

    required property Answer answer
    required property AppServices services
    // Empty for a new folder.
    property string folderId
    readonly property real room: root.parent ? root.parent.height - header.height : body.implicitHeight
    readonly property real symbolSize: 44

    function finish() {
        if (editor.save())
            root.answer.resolve(true)
    }

    objectName: "folderEditor"
    implicitHeight: header.height + body.implicitHeight

    FolderEditorModel {
        id: editor

        services: root.services
        folderId: root.folderId
    }

    SheetHeader {
        id: header

        width: root.width
        title: editor.title
        leadingLabel: L10n.tr("Отмена")
        trailingLabel: L10n.tr("Готово")
        onLeading: root.answer.resolve(false)
        onTrailing: root.finish()
    }

    Flickable {
        id: flick

        anchors.top: header.bottom
        width: root.width
        height: Math.min(body.implicitHeight, Math.max(0, root.room))
        contentHeight: body.implicitHeight
        interactive: flick.contentHeight > flick.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: KScrollBar {}

        Column {
            id: body

            width: flick.width
            topPadding: 6
            bottomPadding: 8
            spacing: Theme.gap

            KTextField {
                id: nameField

                objectName: "folderEditorName"
                width: body.width
                text: editor.name
                placeholderText: L10n.tr("Название")
                // A new folder wants its name first.
                focus: editor.isNew
                onTextEdited: editor.name = nameField.text
                onAccepted: root.finish()
                Component.onCompleted: if (editor.isNew) nameField.forceActiveFocus()
            }

            KText {
                width: body.width
                topPadding: Theme.gapSmall
                text: L10n.tr("Значок")
                textStyle: TextStyle.TitleSmall
                Accessible.role: Accessible.Heading
                Accessible.name: L10n.tr("Значок")
            }

            Flow {
                width: body.width
                spacing: Theme.gapSmall

                Repeater {
                    model: editor.symbols

                    delegate: Pressable {
                        id: choice

                        required property var modelData
                        readonly property bool chosen: editor.symbol === choice.modelData.name

                        objectName: "folderEditorSymbol"
                        width: root.symbolSize
                        height: root.symbolSize
                        accessibleName: choice.modelData.label
                        checkable: true
                        checked: choice.chosen
                        focusRadius: root.symbolSize / 2
                        onTapped: editor.symbol = choice.modelData.name

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: choice.chosen ? Theme.ink : (choice.hovered ? Theme.selection : Theme.fill)

                            Behavior on color {
                                ColorAnimation { duration: Theme.fast }
                            }

                            Icon {
                                anchors.centerIn: parent
                                name: choice.modelData.icon
                                size: 20
                                color: choice.chosen ? Theme.paper : Theme.ink
                            }
                        }
                    }
                }
            }

            Column {
                width: body.width
                topPadding: Theme.gapSmall
                spacing: 2

                KText {
                    width: parent.width
                    text: L10n.tr("Собирать сюда сами")
                    textStyle: TextStyle.TitleSmall
                    Accessible.role: Accessible.Heading
                    Accessible.name: L10n.tr("Собирать сюда сами")
                }

                KText {
                    width: parent.width
                    text: L10n.tr("Новые видео со словами или из категорий ниже попадут в папку сами.")
                    textStyle: TextStyle.BodySmall
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: L10n.tr("Новые видео со словами или из категорий ниже попадут в папку сами.")
                }
            }

            KTextField {
                id: wordsField

                objectName: "folderEditorWords"
                width: body.width
                text: editor.words
                placeholderText: L10n.tr("Слова через запятую: переход, glitch")
                onTextEdited: editor.words = wordsField.text
                onAccepted: root.finish()
            }

            Flow {
                width: body.width
                spacing: Theme.gapSmall

                Repeater {
                    model: editor.categoryChoices

                    delegate: GlassChip {
                        id: chip

                        required property var modelData

                        objectName: "folderEditorCategory"
                        label: chip.modelData.title
                        icon: chip.modelData.icon
                        selected: editor.categories.includes(chip.modelData.name)
                        onTapped: editor.toggleCategory(chip.modelData.name)
                    }
                }
            }
        }
    }
}
