/*
 * Implements the collection reference. The constructor keeps only the one field that decides, and
 * kind() reads which field is set in the order smart, folder, category. title, icon, contains and
 * videos each switch on that kind to reach SmartCollections, the library's folders or the video's
 * own fields. videos() walks the library once with a single `now`, so every video is judged
 * against the same moment.
 */
#include "folders/CollectionRef.h"

#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "data/Library.h"
#include "theme/KavrelIcons.h"

CollectionRef::CollectionRef(
    std::optional<SmartCollection> smart, std::optional<QString> category, std::optional<QString> folderId)
{
    // Only the field that decides is kept, so two references to one collection compare equal.
    if (smart)
        m_smart = smart;
    else if (folderId)
        m_folderId = std::move(folderId);
    else if (category)
        m_category = std::move(category);
}

// The checks follow the constructor's precedence. With no field set the reference is the music, so
// CollectionRef() and music() both give Kind::music.
CollectionRef::Kind CollectionRef::kind() const
{
    if (m_smart)
        return Kind::smart;
    if (m_folderId)
        return Kind::folder;
    if (m_category)
        return Kind::category;
    return Kind::music;
}

// These are the strings QML reads through the kind property. The trailing empty return is reached
// only for a value outside the enum.
QString CollectionRef::kindName() const
{
    switch (kind()) {
    case Kind::smart: return QStringLiteral("smart");
    case Kind::music: return QStringLiteral("music");
    case Kind::folder: return QStringLiteral("folder");
    case Kind::category: return QStringLiteral("category");
    }
    return {};
}

QString CollectionRef::title(const Library &library) const
{
    switch (kind()) {
    case Kind::smart: return SmartCollections::of(*m_smart).title();
    case Kind::music: return ::tr(QStringLiteral("Музыка"));
    case Kind::folder:
        if (const Folder *folder = library.folder(*m_folderId))
            return folder->name;
        return ::tr(QStringLiteral("Папка"));
    case Kind::category:
        // An unknown category key gives an empty title, unlike a missing folder, which falls back
        // to a word.
        if (const auto info = CategoryInfo::of(*m_category))
            return info->title();
        return {};
    }
    return {};
}

QString CollectionRef::icon(const Library &library) const
{
    switch (kind()) {
    case Kind::smart: return QString::fromLatin1(SmartCollections::of(*m_smart).icon);
    case Kind::music: return QStringLiteral("music_note");
    case Kind::folder: {
        // A symbol the map lacks (also without its ".fill") draws the filled folder, as a folder
        // that is gone does.
        const Folder *folder = library.folder(*m_folderId);
        if (!folder)
            return QStringLiteral("folder_solid");
        const QStringList symbols = KavrelIcons::symbolNames();
        QString plain = folder->symbol;
        // The plain form is also checked, so "heart.fill" is accepted when only "heart" is in the
        // map, and the stored "heart.fill" is what gets drawn.
        plain.remove(QStringLiteral(".fill"));
        if (!symbols.contains(folder->symbol) && !symbols.contains(plain))
            return QStringLiteral("folder_solid");
        return KavrelIcons::symbol(folder->symbol);
    }
    case Kind::category:
        if (const auto info = CategoryInfo::of(*m_category))
            return info->icon();
        return QStringLiteral("sparkles");
    }
    return {};
}

bool CollectionRef::contains(const Video &video, DateTime now, const PlaybackPositions *positions) const
{
    switch (kind()) {
    // Only smart collections use the time and the playback positions; the other kinds ignore both.
    case Kind::smart: return SmartCollections::contains(*m_smart, video, now, positions);
    case Kind::music: return video.isMusic();
    // Folder membership comes from the video's own list of folder ids, not from a lookup in the
    // library.
    case Kind::folder: return video.folderIds.contains(*m_folderId);
    case Kind::category: return video.categoryKey() == *m_category;
    }
    return false;
}

QList<const Video *> CollectionRef::videos(const Library &library, const PlaybackPositions *positions) const
{
    // One timestamp serves the whole pass, so videos compared late in the loop see the same moment
    // as the first ones.
    const DateTime now = nowUtc();
    QList<const Video *> result;
    // The order follows library.videos(). The pointers refer to records the library owns.
    for (const auto &video : library.videos())
        if (contains(*video, now, positions))
            result.append(video.get());
    return result;
}

bool CollectionRef::operator==(const CollectionRef &other) const
{
    // All three fields are compared, but the constructor keeps only one, so CollectionRef(s, "x",
    // "y") equals ofSmart(s).
    return m_smart == other.m_smart && m_category == other.m_category && m_folderId == other.m_folderId;
}
