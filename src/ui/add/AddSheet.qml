pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// Where a link becomes a saved video: the link field with a live preview, the category, the
// folders, a note and the favourite mark. Open it with
// `Overlays.sheet(context, component, true, { services: …, text: … })`; an empty text looks at
// the clipboard quietly.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: L10n.tr("Добавить видео")

    required property Answer answer
    required property AppServices services
    property string text
    // The room the sheet gives below its header.
    readonly property real room: root.parent ? root.parent.height - header.height - actions.height : column.implicitHeight
    property alias model: sheetModel

    objectName: "addSheet"
    implicitHeight: header.height + column.implicitHeight + actions.height
    // Ctrl+Enter and Ctrl+S save from any field of the sheet (the link field saves on any Enter
    // itself and passes the key on). In the list of links Ctrl+A checks every row from anywhere.
    Keys.onPressed: event => {
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        const save = event.key === Qt.Key_S || (enter && !linkField.activeFocus)
        const control = event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)
        if (save && control) {
            event.accepted = true
            if (sheetModel.canSave)
                sheetModel.save()
        } else if (event.key === Qt.Key_A && control && sheetModel.listMode) {
            event.accepted = true
            sheetModel.bulk.checkAll()
        }
    }

    function pickCategory() {
        Overlays.sheet(root, categoryPicker, false,
                       { services: root.services, current: sheetModel.categoryKey, automatic: true })
            .then(key => {
                // "" is "Kavrel решит сам"; "Готово" answers nothing and changes nothing.
                if (typeof key === "string")
                    sheetModel.chooseCategory(key)
            })
    }

    function newFolder() {
        Overlays.askText(root, L10n.tr("Новая папка"), L10n.tr("Название"), "").then(name => {
            if (typeof name === "string")
                sheetModel.createFolder(name)
        })
    }

    AddSheetModel {
        id: sheetModel

        services: root.services
        onNotice: (text, icon) => Notice.show(root, text, icon)
        onFinished: root.answer.resolve(true)
        // Asked while the sheet is still being made: the field takes the focus once it is shown.
        onFocusLinkField: Qt.callLater(linkField.forceActiveFocus)
        // The list takes the keyboard from the link field it replaces.
        onListModeChanged: Qt.callLater(bulkList.takeFocus)
    }

    Component.onCompleted: sheetModel.open(root.text)
    Component.onDestruction: sheetModel.close()

    Connections {
        target: root.answer

        function onFinished() {
            sheetModel.close()
        }
    }

    Component {
        id: categoryPicker

        CategoryPicker {}
    }

    SheetHeader {
        id: header

        width: root.width
        title: "Kavrel"
        leadingLabel: L10n.tr("Отмена")
        trailingLabel: L10n.tr("Сохранить")
        trailingEnabled: sheetModel.canSave
        onLeading: root.answer.resolve(undefined)
        onTrailing: sheetModel.save()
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
            spacing: 14

            // The link field and the paste button; the list of links takes their place.
            Row {
                visible: !sheetModel.listMode
                width: column.width
                spacing: 8

                KTextField {
                    id: linkField

                    objectName: "addLinkField"
                    // The caret is in the link field when the sheet opens.
                    focus: true
                    width: parent.width - paste.width - parent.spacing
                    leftPadding: 40
                    rightPadding: linkField.text !== "" ? 40 : 14
                    text: sheetModel.linkText
                    placeholderText: L10n.tr("Ссылка на видео")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: sheetModel.edit(linkField.text)
                    onAccepted: sheetModel.save()

                    Icon {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "link"
                        size: 18
                        color: Theme.secondaryText
                    }

                    Pressable {
                        objectName: "addLinkClear"
                        visible: linkField.text !== ""
                        x: parent.width - width - 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        tooltip: L10n.tr("Очистить")
                        focusRadius: 16
                        onTapped: {
                            sheetModel.changed("", true)
                            linkField.forceActiveFocus()
                        }

                        Icon {
                            anchors.centerIn: parent
                            name: "clear"
                            size: 18
                            color: Theme.tertiaryText
                        }
                    }
                }

                GlassPill {
                    id: paste

                    objectName: "addPaste"
                    anchors.verticalCenter: linkField.verticalCenter
                    icon: "doc_on_clipboard"
                    label: L10n.tr("Вставить")
                    pillHeight: linkField.height
                    onTapped: sheetModel.pasteFromClipboard(false)
                }
            }

            // The hint without a link, the preview with one; the switch animates the height.
            Item {
                id: stage

                visible: !sheetModel.listMode
                width: column.width
                height: sheetModel.hasLink ? preview.implicitHeight : hint.height
                clip: true

                Behavior on height {
                    enabled: Theme.animated
                    NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
                }

                Rectangle {
                    id: hint

                    visible: !sheetModel.hasLink
                    width: stage.width
                    height: hintRow.implicitHeight + 32
                    radius: Theme.radiusCard
                    color: Theme.fill

                    Row {
                        id: hintRow

                        x: 16
                        y: 16
                        width: hint.width - 32
                        spacing: 14

                        KavrelMark {
                            size: 44
                            anchors.verticalCenter: parent.verticalCenter
                        }

                        KText {
                            width: hintRow.width - 44 - hintRow.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.tr("Вставьте ссылку на YouTube, Instagram, TikTok, VK, Rutube или любой сайт — Kavrel подтянет превью и сам разложит по категориям.")
                            textStyle: TextStyle.BodyMedium
                            color: Theme.secondaryText
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                AddPreview {
                    id: preview

                    visible: sheetModel.hasLink
                    width: stage.width
                    model: sheetModel
                }
            }

            AddBulkList {
                id: bulkList

                visible: sheetModel.listMode
                width: column.width
                model: sheetModel.bulk
                // The rows take the room the shared choices below leave, three and a half rows
                // at the least, so that the list is seen to scroll.
                maxListHeight: Math.max(210, root.room - column.topPadding - column.bottomPadding - column.spacing
                                        - bulkList.headerHeight - choices.height)
                onSaveRequested: sheetModel.save()
            }

            // Category, folders and note: only with a link (the list of links shares the first
            // two; a note belongs to one video).
            Column {
                id: choices

                visible: sheetModel.hasLink || sheetModel.listMode
                width: column.width
                spacing: 10

                AddLabel {
                    text: L10n.tr("Категория")
                }

                GlassPill {
                    objectName: "addCategory"
                    icon: sheetModel.categoryIcon
                    label: sheetModel.categoryTitle
                    accessibleName: L10n.trf("Категория: {name}", { name: sheetModel.categoryTitle })
                    trailingIcon: "chevron_up_chevron_down"
                    onTapped: root.pickCategory()
                }

                Row {
                    spacing: 8
                    topPadding: 6

                    AddLabel {
                        id: folderLabel

                        text: L10n.tr("Папка")
                    }

                    KText {
                        objectName: "addFolderHint"
                        anchors.baseline: folderLabel.baseline
                        visible: sheetModel.folderHint !== ""
                        text: sheetModel.folderHint
                        textStyle: TextStyle.BodySmall
                        color: Theme.secondaryText
                    }
                }

                Flow {
                    width: column.width
                    spacing: 8

                    Repeater {
                        model: sheetModel.folders

                        GlassChip {
                            required property var modelData

                            objectName: "addFolderChip"
                            label: modelData.name
                            accessibleName: L10n.trf("Папка: {name}", { name: modelData.name })
                            icon: modelData.icon
                            count: modelData.count
                            selected: modelData.selected
                            onTapped: sheetModel.toggleFolder(modelData.id)
                        }
                    }

                    GlassChip {
                        objectName: "addNewFolder"
                        label: L10n.tr("Новая папка")
                        icon: "plus"
                        checkable: false
                        onTapped: root.newFolder()
                    }
                }

                AddLabel {
                    visible: !sheetModel.listMode
                    topPadding: 6
                    text: L10n.tr("Заметка")
                }

                Rectangle {
                    visible: !sheetModel.listMode
                    width: column.width
                    // Two lines at least, six at most; beyond that the note scrolls.
                    readonly property real line: noteField.font.pixelSize * 1.35
                    height: Math.max(2 * line, Math.min(6 * line, noteField.contentHeight)) + noteField.topPadding + noteField.bottomPadding
                    radius: 12
                    color: Theme.fill
                    border.width: noteField.activeFocus ? 1 : 0
                    border.color: Theme.hairline

                    Flickable {
                        id: noteScroll

                        anchors.fill: parent
                        contentHeight: noteField.implicitHeight
                        clip: true
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds

                        TextArea.flickable: TextArea {
                            id: noteField

                            objectName: "addNoteField"
                            text: sheetModel.note
                            placeholderText: L10n.tr("Например: свет в горах на 1:24")
                            placeholderTextColor: Theme.tertiaryText
                            font: Theme.font(TextStyle.BodyLarge)
                            color: Theme.ink
                            wrapMode: TextEdit.Wrap
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 12
                            bottomPadding: 12
                            background: null
                            selectionColor: Theme.alpha(Theme.ink, 0.18)
                            selectedTextColor: Theme.ink
                            Accessible.name: L10n.tr("Заметка")
                            onTextChanged: sheetModel.note = noteField.text
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_V && (event.modifiers & Qt.ShiftModifier) && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
                                    noteField.paste()
                                    event.accepted = true
                                }
                            }
                            onActiveFocusChanged: {
                                if (noteField.activeFocus && (noteField.focusReason === Qt.TabFocusReason || noteField.focusReason === Qt.BacktabFocusReason)) {
                                    noteField.deselect()
                                    noteField.cursorPosition = noteField.length
                                }
                            }
                            // Tab leaves the note like any other field rather than writing a tab.
                            Keys.onTabPressed: event => {
                                event.accepted = true
                                noteField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                            }
                        }
                    }
                }
            }
        }
    }

    // The favourite mark and the main button, at the foot of the sheet.
    Row {
        id: actions

        y: root.parent ? Math.max(body.y + body.height, root.parent.height - actions.height) : body.y + body.height
        width: root.width
        topPadding: 10
        spacing: 10

        GlassPill {
            id: favorite

            objectName: "addFavorite"
            icon: sheetModel.favorite ? "heart_solid" : "heart"
            label: L10n.tr("В избранное")
            pillHeight: Theme.buttonHeight
            checkable: true
            checked: sheetModel.favorite
            onTapped: sheetModel.favorite = !sheetModel.favorite
        }

        InkButton {
            objectName: "addSave"
            width: actions.width - favorite.width - actions.spacing
            label: sheetModel.listMode ? sheetModel.bulk.saveLabel
                   : sheetModel.existingId !== "" ? L10n.tr("Уже в Kavrel — обновить") : L10n.tr("Сохранить в Kavrel")
            enabled: sheetModel.canSave
            onTapped: sheetModel.save()
        }
    }
}
