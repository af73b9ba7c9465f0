pragma Singleton
import QtQuick

// The shared formatters for QML: Fmt.items(12), Fmt.longDuration(3720). Their words are in the
// interface language, so each function reads the language revision first (see L10n.qml).
QtObject {
    id: root

    // Made at run time for the reason given in L10n.qml.
    readonly property QtObject bridge: Qt.createQmlObject("import Kavrel; FmtBridge {}", root, "FmtBridge")

    function items(n: int): string {
        L10n.revision
        return root.bridge.items(n)
    }

    function videos(n: int): string {
        L10n.revision
        return root.bridge.videos(n)
    }

    function longDuration(seconds: real): string {
        L10n.revision
        return root.bridge.longDuration(seconds)
    }
}
