#pragma once

#include "core/Link.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Video;

// Videos as one web page to hand to someone: every picture inside the file, no script and nothing
// fetched from elsewhere, so it opens offline in any browser; it follows the reader's light or dark
// setting and prints on plain paper. Every text from the library is set as text.
class HtmlPage
{
public:
    // What one card of the page shows, copied from its record on the thread that owns the library,
    // so the page itself can be made on a worker.
    struct Card
    {
        QString title;
        QString url;
        std::optional<Link> link;
        QString byline; // author, source and length, joined
        QString source; // the platform's name, which a card without a picture shows in its place
        QString note;
        QStringList tags;
        QString pictureFile; // the cached thumbnail's file; empty when there is none
    };

    [[nodiscard]] static Card cardOf(const Video &video);

    // The page: `heading` at its top, the number of videos under it, then the cards in order.
    // Pictures are read from their files and made no wider than kPictureWidth; a card whose file is
    // missing or unreadable gets a plain placeholder.
    [[nodiscard]] static QByteArray build(const QString &heading, const QList<Card> &cards);

    // A text set as HTML: the markup characters as entities, and the characters no HTML or XML
    // parser takes (control characters, non-characters) left out.
    [[nodiscard]] static QString escaped(const QString &text);

    static constexpr int kPictureWidth = 480;
    // A thumbnail file larger than this is no picture the cache wrote; it gets the placeholder.
    static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

private:
    [[nodiscard]] static QByteArray pictureUri(const QString &file);
    [[nodiscard]] static QString cardHtml(const Card &card, const QByteArray &picture);
    [[nodiscard]] static QString noteHtml(const Card &card);
};
