pragma Singleton
import QtQuick
import Kavrel

// The shared formatters for QML: Fmt.items(12), Fmt.longDuration(3720). Their words are
// translated, so each function reads the language revision first (see L10n.qml).
QtObject {
    function items(n: int): string {
        L10nBridge.revision
        return FmtBridge.items(n)
    }

    function videos(n: int): string {
        L10nBridge.revision
        return FmtBridge.videos(n)
    }

    function longDuration(seconds: real): string {
        L10nBridge.revision
        return FmtBridge.longDuration(seconds)
    }
}
