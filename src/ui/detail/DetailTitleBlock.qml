pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The title (selectable; a long press, F2 or Enter renames), who made it, when it came and from
// where, the short summary and the category, which opens the category picker.
Column {
    id: root

    property string videoId
    property var video: ({})
    property bool current: false

    spacing: Theme.gap

    TextEdit {
        id: title

        objectName: root.current ? "pageTitle" : ""
        width: parent.width
        text: root.video.title || ""
        readOnly: true
        selectByMouse: true
        selectByKeyboard: true
        activeFocusOnTab: true
        wrapMode: TextEdit.Wrap
        font: Theme.font(TextStyle.TitleLarge)
        color: Theme.ink
        selectionColor: Theme.alpha(Theme.ink, 0.18)
        selectedTextColor: Theme.ink
        textFormat: TextEdit.PlainText
        // A long press, F2 or Enter renames: a screen reader offers it as the button it acts as.
        Accessible.role: Accessible.Button
        Accessible.name: L10n.trf("Переименовать: {title}", { title: title.text })
        Accessible.onPressAction: VideoActions.rename(title, root.videoId)
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_F2 || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                VideoActions.rename(title, root.videoId)
            }
        }

        TapHandler {
            onLongPressed: VideoActions.rename(title, root.videoId)
        }

        FocusRing {
            control: title
            controlRadius: Theme.radiusSmall
        }
    }

    KText {
        width: parent.width
        text: root.video.byline || ""
        textStyle: TextStyle.BodySmall
        wrapMode: Text.Wrap
    }

    Row {
        width: parent.width
        spacing: 6
        visible: (root.video.aiSummary || "") !== ""

        Icon {
            name: "sparkles"
            size: 16
            color: Theme.secondaryText
        }

        KText {
            width: parent.width - 22
            text: root.video.aiSummary || ""
            textStyle: TextStyle.BodySmall
            wrapMode: Text.Wrap
        }
    }

    GlassPill {
        id: category

        objectName: "detailCategory"
        pillHeight: 32
        label: root.video.categoryTitle || ""
        icon: root.video.categoryIcon || ""
        trailingIcon: "chevron_up_chevron_down"
        onTapped: VideoActions.chooseCategory(category, root.videoId)
    }
}
