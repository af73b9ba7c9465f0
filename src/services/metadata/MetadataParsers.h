#pragma once

#include "core/Link.h"
#include "services/metadata/Metadata.h"

#include <QHash>
#include <QString>
#include <optional>
#include <rapidjson/document.h>
#include <stdexcept>

// Reading metadata out of what the services answer: oEmbed and site-API objects, YouTube's watch
// page and any page's meta tags. No network here.
class MetadataParsers
{
public:
    // A value of the wrong JSON type where a text or a number is required.
    class TypeError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // These throw TypeError.
    [[nodiscard]] static Metadata fromOEmbed(const rapidjson::Value &object);
    [[nodiscard]] static Metadata fromRutube(const rapidjson::Value &object);
    [[nodiscard]] static Metadata fromDailymotion(const rapidjson::Value &object);

    [[nodiscard]] static Metadata fromYouTubePage(const QString &html);
    // pageUrl makes root-relative image addresses absolute.
    [[nodiscard]] static Metadata fromPage(const QString &html, const Link &pageUrl);

    // Meta tags by lower-cased name (property, name or itemprop), the first of each name.
    [[nodiscard]] static QHash<QString, QString> metaTags(const QString &html);
    // The title element's text with character references decoded; empty when there is none.
    [[nodiscard]] static QString pageTitle(const QString &html);
    // Character references decoded in one pass, left to right; unknown entities stay as written.
    [[nodiscard]] static QString unescape(const QString &text);
};
