#pragma once

#include "core/DateTime.h"
#include "core/Link.h"

#include <QString>
#include <optional>
#include <rapidjson/document.h>

// What the web says about a link. Every field may be empty; a fresh record has all of them empty.
struct Metadata
{
    QString title;
    QString author;
    std::optional<QString> authorUrl;
    QString description;
    std::optional<QString> thumbnailUrl; // absolute
    std::optional<double> aspectRatio; // width / height
    std::optional<double> duration; // seconds
    std::optional<DateTime> publishedAt;
    // The normalised target of a short link, set only when one was resolved.
    std::optional<Link> resolvedUrl;

    // Fills what is empty here from other; the longer description wins (on a tie this one stays).
    // So the first source to answer a field keeps it.
    void merge(const std::optional<Metadata> &other);

    // Trimmed text; empty for a blank text or a value that is not text at all.
    [[nodiscard]] static QString clean(const QString &value);
    [[nodiscard]] static QString clean(const rapidjson::Value *value);
};
