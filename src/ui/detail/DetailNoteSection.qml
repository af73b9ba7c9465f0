pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kavrel

// The user's note: a field of two to six lines saved as it is typed (Ctrl+Enter saves at once),
// and a pill for each timecode written in it.
Column {
    id: root

    required property DetailPageModel model
    // Where Escape sends the keyboard out of the field.
    property Item pager: null
    readonly property real lineHeight: area.font.pixelSize * 1.35

    signal seek(int seconds)

    spacing: Theme.gap

    SectionTitle {
        width: parent.width
        text: L10n.tr("Заметка")
    }

    Rectangle {
        width: parent.width
        height: Math.max(2 * root.lineHeight, Math.min(6 * root.lineHeight, area.implicitHeight - area.topPadding - area.bottomPadding)) + 24
        radius: 12
        color: Theme.fill
        border.width: area.activeFocus ? 1 : 0
        border.color: Theme.hairline

        Flickable {
            id: noteScroll

            anchors.fill: parent
            contentWidth: width
            contentHeight: area.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            TextArea.flickable: TextArea {
                id: area

                objectName: "detailNote"
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                wrapMode: TextArea.Wrap
                font: Theme.font(TextStyle.BodyLarge)
                color: Theme.ink
                placeholderText: L10n.tr("Например: склейка на 0:42, свет как в 1:24")
                placeholderTextColor: Theme.tertiaryText
                selectionColor: Theme.alpha(Theme.ink, 0.18)
                selectedTextColor: Theme.ink
                background: null
                Accessible.name: L10n.tr("Заметка")
                Component.onCompleted: area.text = root.model.note
                onTextChanged: {
                    if (area.text !== root.model.note)
                        root.model.editNote(area.text)
                }
                onActiveFocusChanged: {
                    if (!area.activeFocus)
                        root.model.saveNote()
                }
                // Tab leaves the field rather than writing a tab; Escape leaves it too.
                Keys.onTabPressed: function(event) {
                    event.accepted = true
                    area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: function(event) {
                    event.accepted = true
                    area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
                Keys.onEscapePressed: function(event) {
                    event.accepted = true
                    if (root.pager)
                        root.pager.takeKeys()
                }
                Keys.onPressed: function(event) {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)) {
                        event.accepted = true
                        root.model.saveNote()
                    }
                }

                Connections {
                    target: root.model

                    // A note changed elsewhere shows unless this field is being typed in.
                    function onNoteChanged() {
                        if (!area.activeFocus && area.text !== root.model.note)
                            area.text = root.model.note
                    }
                }
            }
        }
    }

    DetailTimecodes {
        width: parent.width
        timecodes: root.model.noteTimecodes
        onSeek: seconds => root.seek(seconds)
    }
}
