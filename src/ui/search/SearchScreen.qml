pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// The search tab: the title, the search capsule and, below, either the results in the user's view
// or the suggestions. Built afresh each time the tab is entered; a search another screen asked for
// (SearchRequest) is taken after the first frame, and an empty field gets the keyboard.
Item {
    id: root

    required property AppServices services
    property bool wide: true
    readonly property alias controller: search
    readonly property alias field: capsule.field
    readonly property alias results: results
    readonly property alias collection: collection

    // Takes a search asked for while the view was away or while it shows.
    function takeRequest() {
        if (SearchRequest.pending) {
            capsule.text = SearchRequest.take()
            capsule.field.cursorPosition = capsule.text.length
        }
    }

    function start() {
        root.takeRequest()
        if (capsule.text === "")
            capsule.field.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Escape on an empty field: the keyboard moves on to what the screen shows below it.
    function leaveField() {
        if (results.count > 0) {
            collection.focusRow(collection.keyStop)
            return
        }
        const next = capsule.field.nextItemInFocusChain(true)
        if (next && next !== capsule.field)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    Component.onCompleted: Qt.callLater(root.start)

    Connections {
        target: SearchRequest

        function onRequested() {
            root.takeRequest()
        }
    }

    VideoListModel {
        id: results

        library: root.services.library
        nav: root.services.nav
        positions: root.services.positions
        navFilter: false
        sort: root.services.prefs.sort
    }

    SearchController {
        id: search

        library: root.services.library
        prefs: root.services.prefs
        results: results
        text: capsule.text
    }

    SearchSuggestions {
        id: suggestions

        library: root.services.library
        prefs: root.services.prefs
        nav: root.services.nav
        active: !search.hasQuery
    }

    VideoCollection {
        id: collection

        anchors.fill: parent
        model: results
        view: root.services.prefs.view
        accessibleName: L10n.tr("Поиск")
        sideMargin: root.wide ? 28 : 16

        Column {
            x: collection.sideMargin
            width: collection.width - 2 * collection.sideMargin
            spacing: Theme.gap
            topPadding: root.wide ? 40 : 28
            bottomPadding: Theme.gapLarge

            KText {
                text: L10n.tr("Поиск")
                textStyle: root.wide ? TextStyle.DisplayMedium : TextStyle.DisplayLarge
                Accessible.role: Accessible.Heading
                Accessible.name: L10n.tr("Поиск")
            }

            SearchCapsule {
                id: capsule

                width: Math.min(parent.width, 640)
                hasQuery: search.hasQuery
                onSubmitted: search.submit()
                onLeave: root.leaveField()
                onDown: collection.focusRow(0)
            }

            KText {
                visible: search.hasQuery
                text: search.status
                textStyle: TextStyle.BodySmall
                Accessible.role: Accessible.StaticText
                Accessible.name: search.status
            }

            SuggestionsBlock {
                width: parent.width
                visible: !search.hasQuery
                services: root.services
                suggestions: suggestions
                onPick: text => capsule.text = text
            }
        }
    }
}
