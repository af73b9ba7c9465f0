#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <vector>

// A browser's exported bookmarks: the HTML file every browser and bookmark manager writes
// (nested <DL> lists, a folder as <H3> before its list, a bookmark as <A HREF>). It is HTML as
// written by hand decades ago, so the reader is a tolerant tokenizer rather than a parser: tags in
// any case, attributes in any order and quoted any way, end tags that never come. It reads in one
// pass, keeps no more than kMaxDepth levels of folders in hand however deep the lists nest, and
// never fails: what it cannot make sense of it passes over.
class BookmarkFile
{
public:
    struct Folder
    {
        // Entities decoded, white space collapsed; never empty.
        QString name;
    };

    struct Bookmark
    {
        // As written in HREF, entities decoded.
        QString href;
        // The link's text, entities decoded, white space collapsed.
        QString title;
        // ADD_DATE: seconds since 1970 when it holds a plain number, else none.
        std::optional<qint64> addDate;
        // The index in folders of the folder whose list holds it directly; -1 outside any folder.
        int folder = -1;
    };

    // Lists nested deeper than this count as the list at this depth: their folders are not made
    // and their bookmarks belong to the deepest folder kept.
    static constexpr int kMaxDepth = 64;

    // Whether the text begins as a bookmark file does (its document type, after white space and
    // comments).
    [[nodiscard]] static bool looksLike(QStringView text);
    [[nodiscard]] static BookmarkFile read(QStringView text);

    // Every named folder that opens a list, in document order; names may repeat.
    std::vector<Folder> folders;
    // In document order.
    std::vector<Bookmark> bookmarks;
};
