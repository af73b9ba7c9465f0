/*
 * Finds links in text and reduces them to forms that can be compared and used. urls collects
 * matches from two patterns, keeps the outermost span of any overlap, and turns each span into a
 * Link through makeUri. prepared forces https, maps alternative hosts to one canonical host and
 * follows up to kMaxUnwrap redirect wrappers. identify and normalize both start from prepared, and
 * canonicalKey builds on them. The embed, timecode and hashtag methods only forward to LinkEmbeds
 * and TextMarks.
 */
#include "core/LinkParser.h"

#include "core/Hosts.h"
#include "core/LinkEmbeds.h"
#include "core/LinkIdentity.h"
#include "core/LinkPatterns.h"
#include "core/Source.h"
#include "core/TextMarks.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// How many redirect wrappers are taken off one link, one inside the other.
constexpr int kMaxUnwrap = 3;

// Characters are stripped one at a time from the end, so "example.com/a)." becomes
// "example.com/a".
bool isTrailingPunctuation(QChar c)
{
    static const QString set = QStringLiteral(".,;:!?…»”’)]}>'\"");
    return set.contains(c);
}

QString collapsedSlashes(QString path)
{
    // The loop repeats because one replace pass turns "///" into "//".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// Parameters that only say where a link was shared from; they never change what it points to.
const QSet<QString> &trackingParameters()
{
    static const QSet<QString> names = {
        u"si"_qs,
        u"feature"_qs,
        u"igsh"_qs,
        u"igshid"_qs,
        u"fbclid"_qs,
        u"gclid"_qs,
        u"yclid"_qs,
        u"mc_cid"_qs,
        u"mc_eid"_qs,
        u"ref"_qs,
        u"ref_src"_qs,
        u"ref_url"_qs,
        u"share_id"_qs,
        u"share_app_id"_qs,
        u"sender_device"_qs,
        u"sender_web_id"_qs,
        u"is_from_webapp"_qs,
        u"web_id"_qs,
        u"u_code"_qs,
        u"preview_pb"_qs,
        u"checksum"_qs,
        u"sec_user_id"_qs,
        u"timestamp"_qs,
        u"utm_id"_qs,
        u"rdt"_qs,
        u"mibextid"_qs,
        u"xmt"_qs,
        u"from"_qs,
        u"pp"_qs,
        u"embeds_referring_euri"_qs,
        u"source_ve_path"_qs,
        u"ab_channel"_qs,
        u"context"_qs,
        u"app"_qs,
        u"is_copy_url"_qs,
        u"share_source"_qs,
        u"social_sharing"_qs,
    };
    return names;
}

bool isTracking(const QString &name)
{
    // Any utm_ prefix counts as tracking, as do the fixed names; both matches are case-sensitive.
    return name.startsWith(u"utm_") || trackingParameters().contains(name);
}

// A host made of a label prefix and a service's domain, "l." and facebook.com say.
QString sub(const char *prefix, QLatin1String domain)
{
    return QString::fromLatin1(prefix) + domain;
}

QString firstLowerPart(const Link &link)
{
    // Returns an empty string when the path has no segments.
    return link.parts().value(0).toLower();
}

} // namespace

QList<Link> LinkParser::urls(const QString &input)
{
    QString text = input;
    // Invisible characters are removed first, so a link split by one still matches as a whole.
    if (LinkPatterns::hasInvisible(text))
        text.remove(LinkPatterns::invisible());
    // Text without a dot cannot hold a host that makeUri accepts, so the pattern passes are
    // skipped.
    if (!text.contains(u'.'))
        return {};

    struct Span
    {
        qsizetype start;
        qsizetype end;
    };
    std::vector<Span> spans;
    for (const QRegularExpression *pattern : {&LinkPatterns::withScheme(), &LinkPatterns::bare()}) {
        QRegularExpressionMatchIterator it = pattern->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            spans.push_back({match.capturedStart(), match.capturedEnd()});
        }
    }
    // Spans are sorted by start, longest first at equal starts, so an outer span is met before any
    // span nested in it.
    std::sort(spans.begin(), spans.end(),
        [](const Span &a, const Span &b) { return a.start != b.start ? a.start < b.start : a.end > b.end; });

    // A span that starts inside an earlier one is part of it (a bare host inside a query value, say).
    QList<Link> links;
    QSet<QString> seen;
    qsizetype mark = 0;
    for (const Span &span : spans) {
        if (span.start < mark)
            continue;
        mark = span.end;
        if (auto link = makeUri(QStringView(text).mid(span.start, span.end - span.start))) {
            QString textForm = link->toString();
            // Duplicates are judged by the parsed text form, and the first occurrence in text
            // order is kept.
            if (!seen.contains(textForm)) {
                seen.insert(std::move(textForm));
                links.append(std::move(*link));
            }
        }
    }
    return links;
}

std::optional<Link> LinkParser::makeUri(QStringView candidate)
{
    QStringView text = candidate.trimmed();
    while (!text.isEmpty() && isTrailingPunctuation(text.back()))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    QString full = text.toString();
    if (!text.startsWith(u"http", Qt::CaseInsensitive))
        full.prepend(u"https://");
    auto link = Link::parse(full);
    if (!link || link->host().isEmpty() || !link->host().contains(u'.'))
        return std::nullopt;
    if (link->scheme() != u"http" && link->scheme() != u"https")
        return std::nullopt;
    return link;
}

// Prefers the first link that has an identity or is a known short form, and otherwise returns the
// first link found; in text with a news link followed by a video link, the video link is returned.
std::optional<Link> LinkParser::firstUrl(const QString &text)
{
    const QList<Link> links = urls(text);
    if (links.isEmpty())
        return std::nullopt;
    for (const Link &link : links)
        if (identify(link) || needsResolution(link))
            return link;
    return links.first();
}

QString LinkParser::canonicalHost(const QString &host)
{
    // The map is built once. add inserts prefix+domain for each prefix, and the bare domain only
    // when bare is set; the caller passes a lower-cased host.
    static const QHash<QString, QString> canonical = [] {
        QHash<QString, QString> map;
        const auto add
            = [&map](QLatin1String domain, std::initializer_list<const char *> prefixes, bool bare, const QString &to) {
                  if (bare)
                      map.insert(QString(domain), to);
                  for (const char *prefix : prefixes)
                      map.insert(QString::fromLatin1(prefix) + domain, to);
              };
        const auto www = [](QLatin1String domain) { return QStringLiteral("www.") + domain; };
        add(Hosts::youTube, {"m.", "music.", "gaming."}, true, www(Hosts::youTube));
        add(Hosts::youTubeNoCookie, {"www."}, true, www(Hosts::youTube));
        add(Hosts::instagram, {"m."}, true, www(Hosts::instagram));
        add(Hosts::instagramShort, {"www."}, true, www(Hosts::instagram));
        add(Hosts::tikTok, {"m."}, true, www(Hosts::tikTok));
        add(Hosts::facebook, {"m.", "mbasic.", "web.", "touch."}, true, www(Hosts::facebook));
        // All twitter hosts, with or without a prefix, map to the bare x host.
        add(Hosts::twitter, {"www.", "mobile.", "m."}, true, Hosts::x);
        add(Hosts::x, {"www.", "mobile.", "m."}, false, Hosts::x);
        // bare is false where the canonical host is the bare domain itself, because value(host,
        // host) already returns that domain unchanged.
        add(Hosts::vkCom, {"m.", "new.", "www."}, false, Hosts::vkCom);
        add(Hosts::vkRu, {"m.", "www."}, false, Hosts::vkRu);
        add(Hosts::vkVideo, {"m.", "www."}, false, Hosts::vkVideo);
        add(Hosts::dailymotion, {"m."}, true, www(Hosts::dailymotion));
        add(Hosts::twitch, {"m.", "go."}, true, www(Hosts::twitch));
        add(Hosts::rutube, {"www.", "m."}, false, Hosts::rutube);
        add(Hosts::dzen, {"www.", "m."}, false, Hosts::dzen);
        add(Hosts::vimeo, {"www."}, false, Hosts::vimeo);
        add(Hosts::reddit, {"old.", "new.", "np.", "m.", "i.", "amp."}, true, www(Hosts::reddit));
        add(Hosts::telegramLong, {"www."}, true, Hosts::telegramShort);
        add(Hosts::telegramShort, {"www."}, false, Hosts::telegramShort);
        add(Hosts::threadsNet, {}, true, www(Hosts::threadsNet));
        add(Hosts::threadsCom, {}, true, www(Hosts::threadsCom));
        add(Hosts::pinterest, {}, true, www(Hosts::pinterest));
        return map;
    }();
    return canonical.value(host, host);
}

std::optional<Link> LinkParser::wrappedTarget(const Link &link)
{
    const QString &host = link.host();
    // Path conditions are tested with runs of "/" collapsed, the way normalize writes the path;
    // otherwise "//url" would be kept as it is and then unwrapped once normalised.
    const auto pathIs = [&link](QStringView expected) { return collapsedSlashes(link.path()) == expected; };
    std::optional<QString> value;
    // These link hosts carry the target in u.
    if (host == sub("l.", Hosts::facebook) || host == sub("lm.", Hosts::facebook) || host == sub("l.", Hosts::messenger)
        || host == sub("l.", Hosts::instagram) || host == sub("l.", Hosts::threadsNet)) {
        value = link.parameter(u"u");
    } else if (host == sub("away.", Hosts::vkCom)) {
        value = link.parameter(u"to");
    } else if ((host == Hosts::vkCom || host == Hosts::vkRu) && pathIs(u"/away.php")) {
        value = link.parameter(u"to");
    } else if ((host == Hosts::googleCom || host == sub("www.", Hosts::googleCom) || host == Hosts::googleRu
                   || host == sub("www.", Hosts::googleRu))
        && pathIs(u"/url")) {
        // On the search path, q is tried before url.
        value = link.parameter(u"q");
        if (!value)
            value = link.parameter(u"url");
    } else if (host == sub("www.", Hosts::youTube) && pathIs(u"/redirect")) {
        value = link.parameter(u"q");
    } else if (host == sub("out.", Hosts::reddit)) {
        value = link.parameter(u"url");
    }
    if (!value)
        return std::nullopt;
    // The value must parse as a link with a host; a relative or empty value means the link is not
    // a wrapper.
    auto target = Link::parse(*value);
    if (!target || target->host().isEmpty())
        return std::nullopt;
    return target;
}

std::optional<Link> LinkParser::prepared(const Link &link, int depth)
{
    if (link.host().isEmpty())
        return std::nullopt;
    Link::Components components = link.components();
    // Scheme and host are rewritten before the wrapper test, so a wrapper on a mobile or http
    // host, such as m.<youtube host>/redirect, is recognised by its canonical host.
    components.scheme = QStringLiteral("https");
    components.host = canonicalHost(link.host().toLower());
    auto result = Link::build(components);
    if (!result)
        return std::nullopt;
    // Depths 0, 1 and 2 may each unwrap, so three nested wrappers come off and a fourth is
    // returned as it is.
    if (depth < kMaxUnwrap) {
        if (auto target = wrappedTarget(*result))
            return prepared(*target, depth + 1);
    }
    return result;
}

Link LinkParser::normalize(const Link &link)
{
    const auto p = prepared(link);
    // A wrapper still left after the deepest unwrapping would come off on the next pass, so the
    // result would not be a canonical form; such a chain is kept as it came.
    if (!p || wrappedTarget(*p))
        return link;
    const Source source = Sources::detect(*p);
    // The identity is read from the prepared link, so the id is found even when it came from a
    // parameter that is dropped below.
    const auto identity = LinkIdentity::ofPrepared(*p);
    QString path = p->path();
    QList<Link::Parameter> params = p->queryParameters();

    switch (source) {
    case Source::youtube: {
        static const QStringList pathForms = {u"embed"_qs, u"v"_qs, u"e"_qs, u"watch"_qs};
        // Video links in embed, v, e or watch form become /watch?v=ID with v first, so
        // /embed/ID?start=30&si=x becomes /watch?v=ID&start=30; links on the short host and shorts
        // or live paths keep their path.
        if (identity && identity->kind() == LinkKind::video && p->host() != Hosts::youTubeShort
            && pathForms.contains(firstLowerPart(*p))) {
            path = QStringLiteral("/watch");
            params.removeIf([](const Link::Parameter &parameter) { return parameter.first == u"v"; });
            params.prepend({QStringLiteral("v"), identity->id()});
        }
        static const QStringList kept = {u"v"_qs, u"t"_qs, u"list"_qs, u"index"_qs, u"start"_qs};
        params.removeIf([](const Link::Parameter &parameter) { return !kept.contains(parameter.first); });
        break;
    }
    case Source::instagram: {
        if (identity) {
            // The path is rebuilt from the identity with a trailing slash and every query
            // parameter is dropped; without an identity only the query goes.
            const QString kind = identity->kind() == LinkKind::post ? QStringLiteral("p")
                : identity->kind() == LinkKind::video               ? QStringLiteral("tv")
                                                                    : QStringLiteral("reel");
            path = u'/' + kind + u'/' + identity->id() + u'/';
        }
        params.clear();
        break;
    }
    case Source::tiktok:
        // Some share links carry the video only in item_id or share_item_id; dropping those would
        // leave the normalised link without the identity the original had.
        params.removeIf([](const Link::Parameter &parameter) {
            return parameter.first != u"item_id" && parameter.first != u"share_item_id";
        });
        break;
    // All other sources lose only tracking parameters, and the rest keep their order.
    default: params.removeIf([](const Link::Parameter &parameter) { return isTracking(parameter.first); }); break;
    }

    Link::Components components;
    components.scheme = QStringLiteral("https");
    components.host = p->host();
    const int port = p->port();
    // Ports 443 and 80 are dropped, -1 meaning no port; any other port is kept.
    components.port = port == 443 || port == 80 ? -1 : port;
    components.path = collapsedSlashes(path);
    if (!params.isEmpty())
        components.query = Link::formQuery(params);
    // Only Vimeo keeps its fragment, where urlAt places the start time (#t=).
    if (source == Source::vimeo && !p->fragment().isEmpty())
        components.fragment = p->fragment();
    return Link::build(components).value_or(link);
}

QString LinkParser::canonicalKey(const Link &link)
{
    // Identified links are keyed by identity, so every form of one item gives one key.
    if (const auto identity = identify(link))
        return identity->key();
    const Link n = normalize(link);
    QString text = n.host();
    if (text.startsWith(u"www."))
        text.remove(0, 4);
    QString path = n.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    text += path;
    if (const QString query = n.query(); !query.isEmpty()) {
        QStringList pieces = query.split(u'&');
        std::sort(pieces.begin(), pieces.end()); // plain code-unit order
        text += u'?' + pieces.join(u'&');
    }
    return Sources::name(Sources::detect(n)) + u':' + text;
}

bool LinkParser::needsResolution(const Link &link)
{
    // Identified links never need resolving; the hosts and paths below are forms that the identity
    // rules reject.
    if (identify(link))
        return false;
    static const QSet<QString> shortLinkHosts = {
        sub("vm.", Hosts::tikTok),
        sub("vt.", Hosts::tikTok),
        Hosts::pinterestShort,
        Hosts::facebookVideoShort,
        Hosts::vkShortener,
        Hosts::xShortener,
        Hosts::bitly,
        Hosts::yandexClick,
        Hosts::googleShortener,
        Hosts::tinyUrl,
        sub("on.", Hosts::soundCloud),
        Hosts::spotifyShort,
    };
    // The host is lower-cased here because this test runs on the raw link, not on a prepared one.
    if (shortLinkHosts.contains(link.host().toLower()))
        return true;
    switch (Sources::detect(link)) {
    case Source::tiktok: return firstLowerPart(link) == u"t";
    case Source::instagram:
    case Source::facebook: return firstLowerPart(link) == u"share";
    default: return false;
    }
}

std::optional<Identity> LinkParser::identify(const Link &link)
{
    // Identity lookup goes through prepared, so host aliases, http and wrappers are handled before
    // the per-source rules run.
    const auto p = prepared(link);
    if (!p)
        return std::nullopt;
    return LinkIdentity::ofPrepared(*p);
}

std::optional<Link> LinkParser::embedUrl(const Link &link, std::optional<int> startAt)
{
    // The embed, timecode and hashtag methods forward unchanged to LinkEmbeds and TextMarks.
    return LinkEmbeds::embedUrl(link, startAt);
}

Link LinkParser::urlAt(const Link &link, int seconds)
{
    return LinkEmbeds::urlAt(link, seconds);
}

std::optional<QString> LinkParser::youTubeThumbnail(const Link &link)
{
    return LinkEmbeds::youTubeThumbnail(link);
}

bool LinkParser::isVertical(const Link &link)
{
    return LinkEmbeds::isVertical(link);
}

QList<Timecode> LinkParser::timecodes(const QString &text)
{
    return TextMarks::timecodes(text);
}

QStringList LinkParser::hashtags(const QString &text)
{
    return TextMarks::hashtags(text);
}
