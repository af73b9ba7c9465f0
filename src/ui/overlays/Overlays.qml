pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Sheets, menus and prompts. Each call answers at once with an Answer that completes when the
// overlay closes: `Overlays.confirm(item, …).then(ok => …)` in QML, or co_await in C++.
QtObject {
    id: root

    // What frosted overlays blur (the window's root content), and the layer they open in; the
    // window sets both.
    property Item backdrop: null
    property Item layer: null
    // The separator row shared by every menu.
    readonly property var separator: ({ title: "", action: null })

    // How many sheets are open, one over another; a sheet is counted from the moment it is made
    // until it has closed.
    property int openSheets: 0

    // A sheet has closed (the count already without it).
    signal sheetClosed()

    // The overlay files are loaded when first needed: naming them here as types would make this
    // file depend on types that use it.
    property var components: ({})

    function component(name: string): Component {
        if (!root.components[name])
            root.components[name] = Qt.createComponent(name + ".qml")
        return root.components[name]
    }

    function overlayOf(context: Item): Item {
        return context && context.Window.window ? root.layer : null
    }

    function newAnswer(context: Item): Answer {
        const window = context ? context.Window.window : null
        return Qt.createQmlObject("import Kavrel; Answer {}", window ? window.contentItem : root) as Answer
    }

    // A sheet built from `builder`, whose root declares `required property Answer answer`;
    // `properties` go to the content as well.
    function sheet(context: Item, builder: Component, expand: bool, properties: var): Answer {
        return root.openSheet(context, builder, expand, properties, false)
    }

    // A sheet that comes unasked (an offer from outside): opened over another sheet, it is
    // announced but leaves the keyboard where it is.
    function sheetAside(context: Item, builder: Component, properties: var): Answer {
        return root.openSheet(context, builder, false, properties, true)
    }

    function openSheet(context: Item, builder: Component, expand: bool, properties: var, leavesFocus: bool): Answer {
        const answer = root.newAnswer(context)
        const overlay = root.overlayOf(context)
        if (!overlay) {
            answer.resolve(undefined)
            return answer
        }
        root.component("KavrelSheet").createObject(overlay, {
            answer: answer, builder: builder, expand: !!expand, contentProperties: properties || {},
            leavesFocus: leavesFocus
        })
        return answer
    }

    // A glass menu anchored at the point `at` (window coordinates) when given, else at `context`.
    function menu(context: Item, entries: var, at: var): Answer {
        const answer = root.newAnswer(context)
        const overlay = root.overlayOf(context)
        if (!overlay) {
            answer.resolve(undefined)
            return answer
        }
        let anchor
        if (at !== undefined && at !== null) {
            anchor = Qt.rect(at.x, at.y, 0, 0)
        } else if (context.width > 0 || context.height > 0) {
            const p = context.mapToItem(null, 0, 0)
            anchor = Qt.rect(p.x, p.y, context.width, context.height)
        } else {
            anchor = Qt.rect(overlay.width / 2, overlay.height / 2, 0, 0)
        }
        root.component("GlassMenu").createObject(overlay, { answer: answer, entries: entries, anchorRect: anchor })
        return answer
    }

    // Text or undefined ("Отмена", a tap outside). Only spaces give the empty text.
    function askText(context: Item, title: string, hint: string, initial: string): Answer {
        return root.sheet(context, root.component("AskTextContent"), false,
                          { title: title, hint: hint || "", initial: initial || "" })
    }

    // True for the action, false for "Отмена" and for a dismissed sheet.
    function confirm(context: Item, title: string, message: string, action: string): Answer {
        const answer = root.newAnswer(context)
        root.sheet(context, root.component("ConfirmContent"), false, { title: title, message: message || "", action: action })
            .then(v => answer.resolve(v === true))
        return answer
    }
}
