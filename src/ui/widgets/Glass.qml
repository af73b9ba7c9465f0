import QtQuick
import Qt5Compat.GraphicalEffects
import Kavrel

// A frosted glass surface: translucent fill, a thin bright edge, an optional blur of what lies
// behind it (`backdrop`) and an optional soft shadow outside its shape. Children sit inside,
// inset by `padding`, and are clipped to the shape. (No ComponentBehavior pragma: the blur layer is loaded on demand from an
// inline component, which Qt 6.4 refuses for bound components.)
Item {
    id: root

    default property alias content: inner.data
    property int shape: GlassShape.Rect
    property bool blur: false
    property bool strong: false
    property bool shadow: false
    property real padding: 0
    property real radius: Theme.radiusTile
    property color color: "transparent"
    property bool outline: true
    // What the blur sees; nothing to blur without it.
    property Item backdrop: null
    readonly property real cornerRadius: root.shape === GlassShape.Rect ? Math.min(root.radius, root.height / 2)
                                                                          : Math.min(root.width, root.height) / 2
    readonly property bool blurring: root.blur && root.backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property color fillColor: root.color.a > 0 ? root.color
                                                          : ((root.strong || !root.blurring) ? Theme.glassStrong : Theme.glass)

    GlassShadow {
        visible: root.shadow
        x: -spread
        y: -spread
        width: root.width + 2 * spread
        height: root.height + 2 * spread
        spread: 22
        offsetY: 6
        radius: root.cornerRadius
        color: Theme.shadow
    }

    Loader {
        anchors.fill: parent
        // Made afresh whenever the glass shows: an effect set up while hidden draws nothing later.
        active: root.blurring && root.visible
        sourceComponent: Component {
            Item {
                // The backdrop has no background of its own: where it is empty the blur is
                // transparent, and the sharp scene beneath would show through. The window's
                // paper goes under it.
                Rectangle {
                    anchors.fill: parent
                    radius: root.cornerRadius
                    color: Theme.paper
                }

                // Where the glass lies over the backdrop, however the items above it move.
                MappedRect {
                    id: place

                    item: root
                    target: root.backdrop
                }

                ShaderEffectSource {
                    id: behind

                    anchors.fill: parent
                    visible: false
                    sourceItem: root.backdrop
                    live: true
                    recursive: false
                    sourceRect: place.rect
                }

                FastBlur {
                    id: blurred

                    anchors.fill: parent
                    source: behind
                    radius: Theme.blurRadius
                    visible: false
                }

                Rectangle {
                    id: mask

                    anchors.fill: parent
                    radius: root.cornerRadius
                    visible: false
                }

                OpacityMask {
                    anchors.fill: parent
                    source: blurred
                    maskSource: mask
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.fillColor
        border.width: root.outline ? 1 : 0
        border.color: Theme.glassEdge
    }

    // The content is clipped to the shape: through a mask where the scene graph draws shaders,
    // to the bounding rectangle where it cannot (the software renderer of headless runs).
    Rectangle {
        id: contentMask

        anchors.fill: parent
        radius: root.cornerRadius
        visible: false
    }

    Item {
        id: clipper

        anchors.fill: parent
        clip: !clipper.layer.enabled
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
        layer.effect: OpacityMask {
            maskSource: contentMask
        }

        Item {
            id: inner

            anchors.fill: parent
            anchors.margins: root.padding
        }
    }
}
