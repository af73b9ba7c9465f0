pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The user's settings, the library's backups, its statistics and the program's version with the
// update notice: one scrolling column. In a wide window it is the content of the standard sheet
// (`Overlays.sheet(context, component, false, { services, imports, inSheet: true })`); in a narrow
// one a page of its own, which `closeRequested` asks to close.
Item {
    id: root

    // What a screen reader calls the sheet.
    readonly property string sheetTitle: L10n.tr("Настройки")

    required property AppServices services
    // The shell's import queue, which "Загрузить из копии" feeds.
    property Imports imports: null
    property bool inSheet: false
    // Given by the sheet; resolving it closes the sheet.
    property Answer answer: null
    // The room below the title row: what the sheet or the page gives.
    readonly property real room: root.inSheet ? (root.parent ? root.parent.height - titleRow.height : column.height)
                                              : root.height - titleRow.height

    signal closeRequested()

    function close() {
        if (root.answer)
            root.answer.resolve(true)
        else
            root.closeRequested()
    }

    objectName: "settingsScreen"
    implicitWidth: 420
    implicitHeight: titleRow.height + column.height + 2 * Theme.gap
    Accessible.role: Accessible.Pane
    Accessible.name: L10n.tr("Настройки")
    Keys.onEscapePressed: root.close()
    Component.onCompleted: settingsModel.checkForUpdate()

    SettingsModel {
        id: settingsModel

        services: root.services
        onNotice: (text, icon) => Notice.show(root, text, icon)
    }

    Component {
        id: statsSheet

        StatsSheet {}
    }

    Item {
        id: titleRow

        width: root.width
        height: 52

        GlassIconButton {
            id: backButton

            anchors.left: parent.left
            anchors.leftMargin: root.inSheet ? 0 : Theme.gap
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.inSheet
            icon: "chevron_left"
            tooltip: L10n.tr("Назад")
            onTapped: root.close()
        }

        KText {
            anchors.left: root.inSheet ? parent.left : backButton.right
            anchors.leftMargin: root.inSheet ? 4 : Theme.gap
            anchors.right: closeButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr("Настройки")
            textStyle: TextStyle.TitleLarge
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: L10n.tr("Настройки")
        }

        GlassIconButton {
            id: closeButton

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.inSheet
            width: root.inSheet ? Theme.controlHeight : 0
            icon: "xmark"
            tooltip: L10n.tr("Закрыть")
            onTapped: root.close()
        }
    }

    Flickable {
        id: flick

        anchors.top: titleRow.bottom
        width: root.width
        height: Math.min(column.height + 2 * Theme.gap, root.room)
        contentHeight: column.height + 2 * Theme.gap
        interactive: flick.contentHeight > flick.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        KScrollBar.vertical: KScrollBar {}

        Column {
            id: column

            x: root.inSheet ? 0 : Theme.margin
            y: Theme.gap
            width: flick.width - 2 * column.x
            spacing: Theme.gapLarge

            SettingsGroup {
                width: column.width
                title: L10n.tr("Оформление")

                SettingsRow {
                    title: L10n.tr("Тема")
                    tappable: false

                    Segmented {
                        accessibleName: L10n.tr("Тема")
                        value: settingsModel.themeMode
                        options: [
                            { value: "system", label: L10n.tr("Авто") },
                            { value: "light", label: L10n.tr("Светлая") },
                            { value: "dark", label: L10n.tr("Тёмная") }
                        ]
                        onChosen: value => settingsModel.themeMode = value
                    }
                }

                SettingsRow {
                    title: L10n.tr("Язык")
                    tappable: false

                    Segmented {
                        accessibleName: L10n.tr("Язык")
                        value: settingsModel.language
                        options: [
                            { value: "system", label: L10n.tr("Авто") },
                            // Short on screen, each language in its own words to a screen reader.
                            { value: "ru", label: "RU", name: "Русский" },
                            { value: "en", label: "EN", name: "English" },
                            { value: "uk", label: "UK", name: "Українська" }
                        ]
                        onChosen: value => settingsModel.language = value
                    }
                }
            }

            SettingsGroup {
                width: column.width
                title: L10n.tr("Автосортировка")
                footer: L10n.tr("Kavrel сам определяет, что сохранено, и раскладывает по категориям. Всё происходит на устройстве, ничего никуда не отправляется.")

                SettingsSwitchRow {
                    title: L10n.tr("Раскладывать само")
                    on: settingsModel.autoSort
                    onToggle: settingsModel.autoSort = !settingsModel.autoSort
                }

                SettingsRow {
                    title: L10n.tr("Разложить заново")
                    subtitle: L10n.tr("Всё, что вы не раскладывали вручную")
                    icon: "sparkles"
                    onTapped: settingsModel.resortAll()
                }
            }

            SettingsGroup {
                width: column.width
                title: L10n.tr("Рядом")
                footer: L10n.tr("Передавайте ссылки и файлы между устройствами в одной Wi-Fi — iPhone, iPad, Mac, Android и Windows. Без интернета и без проводов; на другом устройстве нужно нажать «Принять».")

                SettingsRow {
                    title: L10n.tr("Отправить файлы на устройство")
                    icon: "paperplane_fill"
                    onTapped: VideoActions.sendToDevice(root, [])
                }

                SettingsSwitchRow {
                    title: L10n.tr("Принимать с других устройств")
                    icon: "dot_radiowaves_left_right"
                    on: settingsModel.nearby
                    onToggle: settingsModel.nearby = !settingsModel.nearby
                }

                Item {
                    width: parent.width
                    height: nameField.height + 16

                    Rectangle {
                        x: 14
                        width: parent.width - 14
                        height: 1
                        color: Theme.hairline
                    }

                    KTextField {
                        id: nameField

                        x: 8
                        y: 8
                        width: parent.width - 16
                        placeholderText: L10n.tr("Имя этого устройства")
                        text: settingsModel.deviceName
                        // Only Enter stores the name: a field the keyboard merely passes through
                        // keeps following the computer's name.
                        onAccepted: settingsModel.submitDeviceName(nameField.text)
                    }
                }
            }

            SettingsGroup {
                width: column.width
                title: L10n.tr("Библиотека")
                footer: L10n.tr("Копия совместима с Kavrel на iPhone, iPad и Mac: перенесите файл — и всё появится там.")

                SettingsRow {
                    title: L10n.tr("Сохранить копию")
                    subtitle: settingsModel.backupSubtitle
                    icon: "arrow_up_doc"
                    onTapped: settingsModel.saveBackup()
                }

                SettingsRow {
                    title: L10n.tr("Загрузить из копии")
                    icon: "arrow_down_doc"
                    onTapped: {
                        if (root.imports)
                            root.imports.importFromFile()
                    }
                }

                SettingsRow {
                    title: L10n.tr("Статистика")
                    icon: "chart_bar"
                    onTapped: Overlays.sheet(root, statsSheet, false, { services: root.services })
                }
            }

            SettingsGroup {
                width: column.width
                title: L10n.tr("Браузер")
                footer: L10n.tr("Перетащите «Kavrel» на панель закладок браузера. На странице с видео нажмите эту закладку — ссылка откроется в Kavrel.")

                SettingsRow {
                    objectName: "bookmarkletRow"
                    title: L10n.tr("Сохранять из браузера")
                    subtitle: L10n.tr("Нажмите, чтобы скопировать закладку")
                    icon: "bookmark"
                    onTapped: settingsModel.copyBookmarklet()

                    // The bookmark itself, dragged onto the browser's bar as a link with its name.
                    Rectangle {
                        id: bookmarklet

                        width: bookmarkletLabel.implicitWidth + 24
                        height: 30
                        radius: height / 2
                        color: Theme.ink
                        Accessible.ignored: true
                        Drag.active: bookmarkletDrag.active
                        Drag.dragType: Drag.Automatic
                        Drag.supportedActions: Qt.CopyAction | Qt.LinkAction
                        Drag.mimeData: {
                            "text/uri-list": settingsModel.bookmarklet,
                            "text/x-moz-url": settingsModel.bookmarklet + "\nKavrel",
                            "text/plain": settingsModel.bookmarklet
                        }

                        Text {
                            id: bookmarkletLabel

                            anchors.centerIn: parent
                            text: "Kavrel"
                            color: Theme.paper
                            font: Theme.font(TextStyle.LabelMedium)
                        }

                        DragHandler {
                            id: bookmarkletDrag

                            target: null
                            cursorShape: Qt.DragCopyCursor
                        }
                    }
                }
            }

            SettingsGroup {
                width: column.width
                title: L10n.tr("О приложении")

                SettingsRow {
                    title: settingsModel.versionTitle
                    subtitle: settingsModel.buildSubtitle
                    tappable: false
                    leading: KavrelMark {
                        size: 30
                    }
                }

                SettingsRow {
                    objectName: "updateRow"
                    visible: settingsModel.updateState !== SettingsModel.Checking
                    title: settingsModel.updateTitle
                    subtitle: settingsModel.updateSubtitle
                    icon: settingsModel.updateState === SettingsModel.Available ? "arrow_down_circle" : "check_mark_circled"
                    tappable: settingsModel.updateState === SettingsModel.Available
                    onTapped: settingsModel.openUpdate()
                }
            }
        }
    }
}
