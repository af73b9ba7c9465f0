#pragma once

#include "core/Identity.h"
#include "core/Link.h"
#include "core/Timecode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Turns free text into clean links and tells what they point to. Stateless; the patterns are
// compiled once on first use and shared.
class LinkParser
{
public:
    // Finding links in text
    [[nodiscard]] static QList<Link> urls(const QString &text);
    [[nodiscard]] static std::optional<Link> firstUrl(const QString &text);

    // Canonical form and identity
    [[nodiscard]] static Link normalize(const Link &link);
    [[nodiscard]] static QString canonicalKey(const Link &link);
    [[nodiscard]] static bool needsResolution(const Link &link);
    [[nodiscard]] static std::optional<Identity> identify(const Link &link);

    // Embeds and links to a moment
    [[nodiscard]] static std::optional<Link> embedUrl(const Link &link, std::optional<int> startAt = std::nullopt);
    [[nodiscard]] static Link urlAt(const Link &link, int seconds);
    [[nodiscard]] static std::optional<QString> youTubeThumbnail(const Link &link);
    [[nodiscard]] static bool isVertical(const Link &link);

    // Marks in free text
    [[nodiscard]] static QList<Timecode> timecodes(const QString &text);
    [[nodiscard]] static QStringList hashtags(const QString &text);

private:
    [[nodiscard]] static std::optional<Link> makeUri(QStringView candidate);
    [[nodiscard]] static std::optional<Link> prepared(const Link &link, int depth = 0);
    [[nodiscard]] static std::optional<Link> wrappedTarget(const Link &link);
    [[nodiscard]] static QString canonicalHost(const QString &host);
};
