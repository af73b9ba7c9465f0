pragma Singleton
import QtQuick
import Kavrel

// The translation lookup for QML: L10n.tr("Начать"), L10n.trf("Удалено: {n}", { n: 3 }).
// Each function first reads the bridge's revision: a property read inside a function that a
// binding calls counts as the binding's dependency, so every translated text is produced again,
// in place, when the language changes.
QtObject {
    function tr(text: string): string {
        L10nBridge.revision
        return L10nBridge.tr(text)
    }

    function trf(text: string, values: var): string {
        L10nBridge.revision
        return L10nBridge.trf(text, values)
    }
}
