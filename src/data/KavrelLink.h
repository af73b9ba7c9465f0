#pragma once

#include <QString>
#include <optional>

// A `kavrel:` link, which any web page can open (the browser's bookmarklet opens
// kavrel://add?url=<encoded link>&title=<title>). It can only offer a link for adding, which the
// user still saves or not: it never saves, imports or sends anything by itself.
class KavrelLink
{
public:
    // Longer arguments are no link a page would send, and are not parsed at all.
    static constexpr qsizetype maxLength = 8192;

    [[nodiscard]] static bool isKavrelLink(const QString &arg);
    // The http(s) link a kavrel://add link offers; none (with a log line) for any other kavrel:
    // link, a malformed one, or one whose url is not http(s). A title is accepted and left out:
    // the page's own title is fetched with the rest of its details.
    [[nodiscard]] static std::optional<QString> linkToAdd(const QString &arg);
    // The bookmark a browser keeps on its bar: a javascript: link that opens the kavrel://add link
    // of the page it is clicked on.
    [[nodiscard]] static QString bookmarklet();
};
