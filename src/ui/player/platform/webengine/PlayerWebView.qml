pragma ComponentBehavior: Bound
import QtQuick
import QtWebEngine
import QtWebChannel
import Kavrel

// The web view of the player page, with a profile of its own that keeps nothing on disk. The page
// reaches the program through `Kavrel.postMessage`, a script put into it before its own scripts
// run; the program reaches the page by running the controller's scripts in it.
WebEngineView {
    id: root

    property PlayerController controller
    // The page and where it says it comes from.
    property string html
    property string pageUrl

    signal loaded()
    signal failed(string error)

    function run(text: string) {
        root.runJavaScript(text)
    }

    backgroundColor: "black"
    // The keys stay with the player item, which turns them into commands.
    activeFocusOnPress: false
    profile: ownProfile
    webChannel: channel
    settings.javascriptCanOpenWindows: false
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    settings.focusOnNavigationEnabled: false
    // The page may open no window of its own.
    onNewWindowRequested: request => {}
    onLoadingChanged: info => {
        if (info.status === WebEngineView.LoadSucceededStatus)
            root.loaded()
        else if (info.status === WebEngineView.LoadFailedStatus)
            root.failed("page could not load: " + info.errorString)
    }
    // What the page and the video site's frame write to their console is theirs, not the
    // program's log.
    onJavaScriptConsoleMessage: (level, message, line, source) => {}
    onRenderProcessTerminated: (status, code) => root.failed("render process ended (" + status + ", " + code + ")")
    Component.onCompleted: {
        const script = WebEngine.script()
        script.name = "kavrel"
        script.sourceCode = PlayerPages.pageScript()
        script.injectionPoint = WebEngineScript.DocumentCreation
        script.worldId = WebEngineScript.MainWorld
        script.runsOnSubFrames = false
        root.userScripts.insert(script)
        PlayerPages.prepare(ownProfile)
        root.loadHtml(root.html, root.pageUrl)
    }

    Connections {
        target: root.controller

        function onScript(text: string) {
            root.run(text)
        }
    }

    WebChannel {
        id: channel

        registeredObjects: [bridge]
    }

    // What the page says, for the controller.
    QtObject {
        id: bridge

        function post(text) {
            if (root.controller)
                root.controller.handle(String(text))
        }

        WebChannel.id: "kavrel"
    }

    // Declared after the view's own parts, so it goes after the page that uses it.
    WebEngineProfile {
        id: ownProfile

        offTheRecord: true
    }
}
