pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// One pill per timecode ({text, seconds}); a tap plays from that moment.
Flow {
    id: root

    property var timecodes: []

    signal seek(int seconds)

    spacing: Theme.gapSmall
    visible: root.timecodes.length > 0

    Repeater {
        model: root.timecodes

        GlassPill {
            required property var modelData

            objectName: "timecode"
            pillHeight: 32
            icon: "play_fill"
            label: modelData.text
            accessibleName: L10n.trf("Смотреть с {t}", { t: modelData.text })
            onTapped: root.seek(modelData.seconds)
        }
    }
}
