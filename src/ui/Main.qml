import QtQuick
import Kavrel
import QtQuick.Controls

// The root: the window frame and the first-run gate.
ApplicationWindow {
    id: root

    required property AppServices services

    title: "Kavrel"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: "#FFFFFF"

    Loader {
        id: home

        anchors.fill: parent
        sourceComponent: root.services.prefs.onboarded ? shell : welcome
    }

    // Every notifying preference rebuilds the frame, so language, theme and the first-run gate
    // take effect at once.
    Connections {
        target: root.services.prefs

        function onPrefsChanged() {
            home.active = false
            home.active = true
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
}
