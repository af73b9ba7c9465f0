pragma Singleton
import QtQuick

// The translation lookup for QML: L10n.tr("Начать"), L10n.trf("Удалено: {n}", { n: 3 }).
// Each function first reads the language revision: a property read inside a function that a
// binding calls counts as the binding's dependency, so every translated text is produced again,
// in place, when the language changes.
QtObject {
    id: root

    // Made at run time rather than declared: naming a type of Kavrel here needs "import Kavrel",
    // which makes this singleton and the module's other QML singletons wait for each other (the
    // engine warns of a cycle). The folder's own QML files are visible without it.
    readonly property QtObject bridge: Qt.createQmlObject("import Kavrel; L10nBridge {}", root, "L10nBridge")
    // Counts the language changes of this run.
    readonly property int revision: root.bridge.revision

    function tr(text: string): string {
        root.revision
        return root.bridge.tr(text)
    }

    function trf(text: string, values: var): string {
        root.revision
        return root.bridge.trf(text, values)
    }
}
