pragma ComponentBehavior: Bound
import QtQml

// One row of a glass menu. An entry with neither title nor action is a separator.
QtObject {
    property string title
    property string icon
    property var action: null
    property bool checked: false
    property bool destructive: false
}
