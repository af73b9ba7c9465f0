/*
 * Turns a link into derived addresses: an embeddable player URL, the same link pointing at a
 * moment, a YouTube thumbnail, and a flag for vertical content. Each public method first gets the
 * link's identity (source, id, kind, optional hash) or its normalised form from LinkParser. It
 * then assembles the address by concatenating strings for that source and parses the result back
 * into a Link. The helpers build the https prefix, percent-encode hash values, and set one query
 * parameter while keeping the others. Sources without a case yield nullopt or the input link
 * unchanged.
 */
#include "core/LinkEmbeds.h"

#include "core/Hosts.h"
#include "core/LinkParser.h"
#include "core/Source.h"

namespace {

// Hashes come from query values and may hold anything; written back they must stay one value.
QString component(const QString &value)
{
    // toPercentEncoding escapes every byte outside the unreserved set, so '&', '=' and '#' inside
    // a hash cannot split the query; for example "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString https(QLatin1String host, bool www = false)
{
    return QStringLiteral("https://") + (www ? QStringLiteral("www.") : QString()) + host;
}

// The link with one query parameter set: in place when it is there, else appended last.
Link withParameter(const Link &link, const QString &name, const QString &value)
{
    QList<Link::Parameter> params = link.queryParameters();
    // Only the first parameter with that name is replaced; any later duplicates keep their old
    // values.
    auto found = std::find_if(params.begin(), params.end(), [&](const Link::Parameter &p) { return p.first == name; });
    if (found != params.end())
        found->second = value;
    else
        params.append({name, value});
    Link::Components components = link.components();
    components.query = Link::formQuery(params);
    // If the rebuilt components do not form a valid link, the input is returned unchanged rather
    // than failing.
    return Link::build(components).value_or(link);
}

} // namespace

// Builds the player address from the identity alone, so every link form the identity rules accept
// (short, mobile, wrapped) gives the same embed. Each source spells the start differently: start=,
// #t=Ns, t=Ns or t=.
std::optional<Link> LinkEmbeds::embedUrl(const Link &link, std::optional<int> startAt)
{
    const auto identity = LinkParser::identify(link);
    if (!identity)
        return std::nullopt;
    // A start below one second is no start.
    const int start = startAt ? std::max(*startAt, 0) : 0;
    const QString &id = identity->id();
    const auto &hash = identity->hash();
    QString address;
    switch (identity->source()) {
    case Source::youtube:
        address = https(Hosts::youTube, true) + u"/embed/"_qs + id + u"?playsinline=1&rel=0&autoplay=1"_qs;
        if (start > 0)
            address += u"&start="_qs + QString::number(start);
        break;
    case Source::instagram: address = https(Hosts::instagram, true) + u"/p/"_qs + id + u"/embed/"_qs; break;
    case Source::tiktok:
        // A photo post has no player here, so no embed is offered for it.
        if (identity->kind() == LinkKind::photo)
            return std::nullopt;
        address
            = https(Hosts::tikTok, true) + u"/player/v1/"_qs + id + u"?autoplay=1&rel=0&music_info=0&description=0"_qs;
        break;
    case Source::vimeo:
        // The optional h= pair always ends in '&', so the fixed parameters can follow either way;
        // the start goes after the query, in the fragment.
        address = https(Hosts::vimeoPlayer) + u"/video/"_qs + id + u'?';
        if (hash)
            address += u"h="_qs + component(*hash) + u'&';
        address += u"playsinline=1&dnt=1&autoplay=1";
        if (start > 0)
            address += u"#t="_qs + QString::number(start) + u's';
        break;
    case Source::vk: {
        // The id has the form "owner_item" (see LinkIdentity::vk): "-123_456" splits into oid=-123
        // and id=456, and any other number of pieces yields nullopt.
        const QStringList pieces = id.split(u'_');
        if (pieces.size() != 2)
            return std::nullopt;
        address = https(Hosts::vkCom) + u"/video_ext.php?oid="_qs + pieces[0] + u"&id="_qs + pieces[1]
            + u"&hd=2&autoplay=1"_qs;
        if (hash)
            address += u"&hash="_qs + component(*hash);
        if (start > 0)
            address += u"&t="_qs + QString::number(start) + u's';
        break;
    }
    case Source::rutube: {
        address = https(Hosts::rutube) + u"/play/embed/"_qs + id;
        // The pieces are collected first so that '?' is added only when there is a hash (p=) or a
        // start.
        QStringList query;
        if (hash)
            query.append(u"p="_qs + component(*hash));
        if (start > 0)
            query.append(u"t="_qs + QString::number(start));
        if (!query.isEmpty())
            address += u'?' + query.join(u'&');
        break;
    }
    case Source::dailymotion:
        address = https(Hosts::dailymotion, true) + u"/embed/video/"_qs + id + u"?autoplay=1&queue-enable=false"_qs;
        if (start > 0)
            address += u"&start="_qs + QString::number(start);
        break;
    // Every other source yields nullopt, even when it has an identity.
    default: return std::nullopt;
    }
    // The assembled string is parsed back so that callers get a Link; a failed parse surfaces as
    // nullopt.
    return Link::parse(address);
}

// A non-positive time, an unsupported source or a failed rebuild returns the link exactly as
// given, not its normalised form.
Link LinkEmbeds::urlAt(const Link &link, int seconds)
{
    if (seconds <= 0)
        return link;
    // Working on the normalised form means the host is canonical and the dropped parameters are
    // already gone before the time is added.
    const Link n = LinkParser::normalize(link);
    const QString value = QString::number(seconds);
    switch (Sources::detect(n)) {
    case Source::youtube: {
        const auto identity = LinkParser::identify(n);
        if (!identity)
            return link;
        // The link is rebuilt from scratch as /watch?v=ID[&list=…]&t=Ns, so any earlier t, start
        // or index is discarded; for example, 90 seconds gives t=90s.
        QList<Link::Parameter> params = {{QStringLiteral("v"), identity->id()}};
        if (const auto list = n.parameter(u"list"))
            params.append({QStringLiteral("list"), *list});
        params.append({QStringLiteral("t"), value + u's'});
        return Link::parse(https(Hosts::youTube, true) + u"/watch?"_qs + Link::formQuery(params)).value_or(link);
    }
    case Source::vimeo: {
        Link::Components components = n.components();
        // The time goes in the fragment and replaces any fragment that was already there.
        components.fragment = u"t="_qs + value + u's';
        return Link::build(components).value_or(link);
    }
    // withParameter replaces an existing t or start rather than appending a second one.
    case Source::rutube: return withParameter(n, QStringLiteral("t"), value);
    case Source::dailymotion: return withParameter(n, QStringLiteral("start"), value);
    default: return link;
    }
}

std::optional<QString> LinkEmbeds::youTubeThumbnail(const Link &link)
{
    // The address is formed from the id alone; nothing checks that the image exists.
    const auto identity = LinkParser::identify(link);
    if (!identity || identity->source() != Source::youtube)
        return std::nullopt;
    return https(Hosts::youTubeImages) + u"/vi/"_qs + identity->id() + u"/hqdefault.jpg"_qs;
}

bool LinkEmbeds::isVertical(const Link &link)
{
    // Shorts from any source and all identified TikTok content count as vertical.
    if (const auto identity = LinkParser::identify(link))
        return identity->kind() == LinkKind::short_ || identity->source() == Source::tiktok;
    // With no identity, host-based detection still treats a TikTok link, such as a short link, as
    // vertical.
    return Sources::detect(link) == Source::tiktok;
}
