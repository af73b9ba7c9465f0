pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// What shows instead of (and under) a picture: a quiet box with a faint glyph once the metadata
// is settled: the rounded note for music, the source's glyph otherwise.
Rectangle {
    id: root

    property string metadataState
    property string sourceIcon
    property bool music: false

    color: Theme.fill

    Icon {
        anchors.centerIn: parent
        visible: root.metadataState !== "pending" && root.metadataState !== "loading"
        name: root.music ? "music_note_rounded" : root.sourceIcon
        size: Math.max(18, Math.min(44, Math.min(root.width, root.height) * 0.26))
        color: Theme.tertiaryText
    }
}
