import QtQuick
import QtQuick.Controls
import Kavrel

// The root: the window frame, the theme and the first-run gate. The gate switches from the welcome
// page to the shell once, when onboarding is done; from then on the shell stays for the whole run:
// settings it depends on are followed in place by the bindings that read them. (No
// ComponentBehavior pragma: the gate's Loader instantiates this file's components, which Qt 6.4
// refuses for bound components.)
ApplicationWindow {
    id: root

    required property AppServices services

    title: "Kavrel"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: Theme.paper
    font: Theme.font(TextStyle.BodyMedium)

    Binding {
        target: Theme
        property: "mode"
        value: root.services.prefs.themeMode
    }

    Loader {
        id: home

        anchors.fill: parent
        focus: true
        sourceComponent: root.services.prefs.onboarded ? shell : welcome

        // The one tooltip every control shares: ink box, paper text.
        ToolTip.toolTip.background: Rectangle {
            radius: 8
            color: Theme.ink
        }
        ToolTip.toolTip.contentItem: Text {
            text: home.ToolTip.toolTip.text
            color: Theme.paper
            font: Theme.font(TextStyle.LabelMedium)
        }
    }

    Component {
        id: welcome

        Welcome {
            onStart: root.services.prefs.onboarded = true
        }
    }

    Component {
        id: shell

        Shell {
            services: root.services
        }
    }

    Component.onCompleted: {
        Overlays.backdrop = home
        Overlays.layer = home.Overlay.overlay
        Notice.layer = home.Overlay.overlay
        // The first palette is set at once; later theme changes animate.
        Theme.animated = true
    }
}
