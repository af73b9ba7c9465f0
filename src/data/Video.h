#pragma once

#include "core/DateTime.h"
#include "core/ItemCategory.h"
#include "core/Link.h"
#include "core/Source.h"
#include "data/JsonWriter.h"
#include "data/MetadataState.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <span>
#include <string_view>

class RecordFields;

// What a new Video may be given besides its link and thumbnail; whatever is left out takes its default.
struct VideoInit
{
    std::optional<QString> id;
    std::optional<QString> canonicalKey;
    std::optional<Source> source;
    QString title;
    bool isTitleCustom = false;
    QString author;
    std::optional<QString> authorUrl;
    QString summary;
    QString note;
    QStringList tags;
    std::optional<double> aspectRatio;
    std::optional<double> duration;
    bool isFavorite = false;
    bool isWatched = false;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> lastOpenedAt;
    std::optional<DateTime> publishedAt;
    MetadataState metadataState = MetadataState::pending;
    int fetchAttempts = 0;
    QString categoryName;
    bool isCategoryManual = false;
    QStringList suggestedTags;
    std::optional<DateTime> classifiedAt;
    QString aiSummary;
    QString customCategory;
    QStringList folderIds;
};

// One saved link with everything known about it. A plain record: owners change its fields in
// place and then report the change through the library.
class Video
{
public:
    Video(QString url, std::optional<QString> thumbnailUrl, VideoInit init = {});

    // Nothing when the record has no usable link; throws FormatError on a value of the wrong type.
    [[nodiscard]] static std::optional<Video> fromJson(const rapidjson::Value &object, int number);
    // The keys a record may hold, in the order toJson writes them.
    [[nodiscard]] static std::span<const std::string_view> jsonKeys();
    // fromJson of a record already read into fields keyed by jsonKeys(), which name it in errors.
    [[nodiscard]] static std::optional<Video> fromFields(const RecordFields &fields);
    void toJson(JsonWriter &w) const;

    // Marks the record as changed now and forgets the cached search text.
    void touch();
    // The folded search text names the category in the interface language; a language change
    // makes it stale without the record changing.
    void forgetSearchText() const { m_searchText.reset(); }

    [[nodiscard]] std::optional<Link> uri() const { return Link::parse(url); }
    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString categoryKey() const;
    // The built-in category named by categoryName, if it names one.
    [[nodiscard]] std::optional<ItemCategory> category() const;
    // Stores the category's value name; nothing else changes.
    void setCategory(ItemCategory category);
    [[nodiscard]] std::optional<QString> categoryTitle() const;
    // A glyph name: a custom category and an unknown one show sparkles.
    [[nodiscard]] QString categoryIcon() const;
    [[nodiscard]] bool isMusic() const;
    [[nodiscard]] double gridAspect() const;
    [[nodiscard]] const QString &searchText() const;

    [[nodiscard]] static double defaultAspectRatio(const Link &link, Source source);

    QString id;
    QString url;
    QString canonicalKey;
    Source source = Source::web;
    QString title;
    bool isTitleCustom = false;
    QString author;
    std::optional<QString> authorUrl;
    QString summary;
    QString note;
    QStringList tags;
    std::optional<QString> thumbnailUrl;
    double aspectRatio = 16.0 / 9.0;
    std::optional<double> duration;
    bool isFavorite = false;
    bool isWatched = false;
    DateTime createdAt;
    DateTime updatedAt;
    std::optional<DateTime> lastOpenedAt;
    std::optional<DateTime> publishedAt;
    MetadataState metadataState = MetadataState::pending;
    int fetchAttempts = 0;
    QString categoryName;
    bool isCategoryManual = false;
    QStringList suggestedTags;
    std::optional<DateTime> classifiedAt;
    QString aiSummary;
    QString customCategory;
    QStringList folderIds;

private:
    friend class Library;

    // A frozen copy of this record for the file writer; dropped by touch. Copies of a record never
    // inherit it, so old pictures are not kept alive through each other.
    struct FrozenSlot
    {
        FrozenSlot() = default;
        FrozenSlot(const FrozenSlot &) {}
        FrozenSlot &operator=(const FrozenSlot &)
        {
            copy.reset();
            return *this;
        }
        FrozenSlot(FrozenSlot &&) = default;
        FrozenSlot &operator=(FrozenSlot &&) = default;
        std::shared_ptr<const Video> copy;
    };

    mutable std::optional<QString> m_searchText;
    mutable FrozenSlot m_frozen;
};
