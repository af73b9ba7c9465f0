pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Opens a glass menu from a view model's entries (id, title, icon, checked, destructive; an entry
// without id and title is a separator). A chosen row runs `target.trigger(id)`, so what the
// entries do stays in the view model.
QtObject {
    function open(context: Item, entries: var, target: var, at: var): Answer {
        const rows = entries.map(e => e.id === "" && e.title === "" ? Overlays.separator
                                     : { title: e.title, icon: e.icon, checked: e.checked,
                                         destructive: e.destructive, action: () => target.trigger(e.id) })
        return Overlays.menu(context, rows, at)
    }
}
