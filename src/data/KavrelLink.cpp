/*
 * Checks and unpacks the kavrel: links handed to the program. isKavrelLink only tests the scheme
 * prefix, ignoring case. linkToAdd parses the link in strict mode and accepts only the add form
 * that carries a single http(s) url. Every refusal goes through ignored, which logs a trimmed copy
 * and yields nullopt, so the caller can return its result directly.
 */
#include "data/KavrelLink.h"

#include "core/Log.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Answers nullopt so that each refusal in linkToAdd is a single return statement.
std::nullopt_t ignored(const QString &arg, const char *why)
{
    // The link comes from any page: only its start goes into the log.
    qCWarning(lcLinks).noquote() << "Kavrel: ignored a kavrel: link," << why << "-" << arg.left(120);
    return std::nullopt;
}

} // namespace

bool KavrelLink::isKavrelLink(const QString &arg)
{
    return arg.startsWith(u"kavrel:", Qt::CaseInsensitive);
}

std::optional<QString> KavrelLink::linkToAdd(const QString &arg)
{
    // The length is checked before QUrl sees the text, so an oversized argument is never parsed.
    if (arg.size() > maxLength)
        return ignored(arg, "too long");
    const QUrl link(arg, QUrl::StrictMode);
    if (!link.isValid() || link.scheme() != u"kavrel")
        return ignored(arg, "malformed");
    if (link.host() != u"add" || (!link.path().isEmpty() && link.path() != u"/") || !link.userInfo().isEmpty()
        || link.port() != -1)
        return ignored(arg, "not an add link");
    const QUrlQuery query(link);
    const QStringList urls = query.allQueryItemValues(QStringLiteral("url"), QUrl::FullyDecoded);
    // A repeated url item counts here too: a link with url=a&url=b gives two values and is
    // refused.
    if (urls.size() != 1)
        return ignored(arg, "it needs one url");
    const QUrl url(urls.first(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return ignored(arg, "its url is not an http(s) link");
    // The link is answered fully encoded, so its percent escapes are written out again rather than
    // kept as the page sent them.
    return url.toString(QUrl::FullyEncoded);
}

QString KavrelLink::bookmarklet()
{
    // void(): the page stays as it is while the browser hands the link over.
    return QStringLiteral("javascript:void(location.href='kavrel://add?url='+encodeURIComponent(location.href)"
                          "+'&title='+encodeURIComponent(document.title))");
}
