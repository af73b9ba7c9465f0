#pragma once

#include <QString>
#include <QVariantList>

class Video;

// The context menu of a video: its entries in order, as the glass menu draws them (id, title,
// glyph, destructive; a row with neither id nor title is a separator). The favourite and watched
// entries name what choosing them will do. VideoActions::trigger runs an entry by its id.
class VideoMenu
{
public:
    [[nodiscard]] static QVariantList entries(const Video &video, bool includeOpen, bool includeSelect);
    // The id of the entry with this title, or nothing (titles are unique within one menu).
    [[nodiscard]] static QString idOf(const QVariantList &entries, const QString &title);
};
