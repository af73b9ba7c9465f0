pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The import under way, floating above the bars at the bottom centre: a ring and how many records
// are in so far. It leaves when the import ends, as its outcome comes in as a notice.
Item {
    id: root

    required property Imports imports
    readonly property bool shown: root.imports.busy
    readonly property real maxWidth: Math.min(420, (root.parent ? root.parent.width : 400) - 2 * Theme.margin)

    objectName: "importBanner"
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(root.maxWidth, row.implicitWidth + 2 * row.x)
    height: Theme.controlHeight + Theme.gap
    y: (root.parent ? root.parent.height : 0) - Theme.bottomClearance - root.height + (root.shown ? 0 : Theme.gapLarge)
    z: 900
    opacity: root.shown ? 1 : 0
    visible: root.opacity > 0
    enabled: false

    Behavior on opacity {
        NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
    }

    Behavior on y {
        NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
    }

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        strong: true
        shadow: true

        Row {
            id: row

            x: Theme.gap
            height: parent.height
            spacing: Theme.gapSmall

            ProgressRing {
                anchors.verticalCenter: parent.verticalCenter
                value: root.imports.progress
                size: 24
                lineWidth: 3
            }

            KText {
                id: label

                objectName: "importText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(label.implicitWidth, root.maxWidth - 2 * row.x - 24 - row.spacing)
                // Its count stays as it was while the banner leaves.
                text: root.imports.total > 0
                      ? L10n.trf("Импорт… {n} из {total}", { n: root.imports.done, total: root.imports.total })
                      : L10n.tr("Импорт…")
                textStyle: TextStyle.LabelLarge
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
