pragma ComponentBehavior: Bound
import QtQuick
import Kavrel

// Open outside, the favourite and watched marks, copying and sharing the link. The favourite's
// label names what a tap does; the watched one's tells the state.
Row {
    id: root

    property string videoId
    property var video: ({})
    readonly property bool favorite: !!root.video.favorite
    readonly property bool watched: !!root.video.watched

    spacing: Theme.gap

    InkButton {
        objectName: "detailOpen"
        width: root.width - 4 * (Theme.buttonHeight + root.spacing)
        label: L10n.tr("Открыть")
        onTapped: VideoActions.openExternal(root, root.videoId, 0)
    }

    GlassIconButton {
        objectName: "detailFavorite"
        size: Theme.buttonHeight
        icon: root.favorite ? "heart_solid" : "heart"
        selected: root.favorite
        tooltip: root.favorite ? L10n.tr("Убрать из избранного") : L10n.tr("В избранное")
        checkable: true
        checked: root.favorite
        onTapped: VideoActions.toggleFavorite(root, root.videoId)
    }

    GlassIconButton {
        objectName: "detailWatched"
        size: Theme.buttonHeight
        icon: root.watched ? "eye" : "eye_slash"
        tooltip: root.watched ? L10n.tr("Просмотрено") : L10n.tr("Не просмотрено")
        checkable: true
        checked: root.watched
        onTapped: VideoActions.toggleWatched(root, root.videoId)
    }

    GlassIconButton {
        objectName: "detailCopy"
        size: Theme.buttonHeight
        icon: "doc_on_doc"
        tooltip: L10n.tr("Скопировать ссылку")
        onTapped: VideoActions.copyLink(root, root.videoId)
    }

    GlassIconButton {
        objectName: "detailShare"
        size: Theme.buttonHeight
        icon: "share"
        tooltip: L10n.tr("Поделиться")
        onTapped: VideoActions.share(root, root.videoId)
    }
}
