#pragma once

#include "core/DateTime.h"
#include "data/SmartCollection.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

class Library;
class PlaybackPositions;
class Video;

// Names a part of the library that opens as a page of its own: a smart collection, the music,
// a user's folder or a category. Exactly one of smart, folder and category is set, or none for
// the music. Passed around by value (QML sees it as collectionRef).
class CollectionRef
{
    Q_GADGET
    QML_VALUE_TYPE(collectionRef)

    // "smart", "music", "folder" or "category".
    Q_PROPERTY(QString kind READ kindName CONSTANT)
    // A SmartCollection value, -1 when the collection is none.
    Q_PROPERTY(int smart READ smartIndex CONSTANT)
    Q_PROPERTY(QString category READ categoryText CONSTANT)
    Q_PROPERTY(QString folderId READ folderIdText CONSTANT)

public:
    enum class Kind : quint8 { smart, music, folder, category };

    // The music.
    CollectionRef() = default;
    // When more than one is given, the smart filter wins over the folder, and the folder over the
    // category.
    CollectionRef(
        std::optional<SmartCollection> smart, std::optional<QString> category, std::optional<QString> folderId);

    [[nodiscard]] static CollectionRef ofSmart(SmartCollection smart) { return {smart, std::nullopt, std::nullopt}; }
    [[nodiscard]] static CollectionRef music() { return {}; }
    [[nodiscard]] static CollectionRef ofFolder(const QString &id) { return {std::nullopt, std::nullopt, id}; }
    [[nodiscard]] static CollectionRef ofCategory(const QString &key) { return {std::nullopt, key, std::nullopt}; }

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] const std::optional<SmartCollection> &smart() const { return m_smart; }
    [[nodiscard]] const std::optional<QString> &category() const { return m_category; }
    [[nodiscard]] const std::optional<QString> &folderId() const { return m_folderId; }

    // The page's title and glyph; a folder that no longer exists is "Папка" with the filled
    // folder glyph.
    [[nodiscard]] QString title(const Library &library) const;
    [[nodiscard]] QString icon(const Library &library) const;
    // Whether the video belongs to the collection; `now` is what "recent" counts its days from, and
    // `positions` where the user stopped watching (none: nothing kept).
    [[nodiscard]] bool contains(const Video &video, DateTime now, const PlaybackPositions *positions = nullptr) const;
    // The collection's videos in library order (newest first), "now" taken once.
    [[nodiscard]] QList<const Video *> videos(const Library &library, const PlaybackPositions *positions = nullptr) const;

    [[nodiscard]] bool operator==(const CollectionRef &other) const;

private:
    [[nodiscard]] QString kindName() const;
    [[nodiscard]] int smartIndex() const { return m_smart ? int(*m_smart) : -1; }
    [[nodiscard]] QString categoryText() const { return m_category.value_or(QString()); }
    [[nodiscard]] QString folderIdText() const { return m_folderId.value_or(QString()); }

    std::optional<SmartCollection> m_smart;
    std::optional<QString> m_category;
    std::optional<QString> m_folderId;
};

Q_DECLARE_METATYPE(CollectionRef)
